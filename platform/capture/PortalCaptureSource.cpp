// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/capture/PortalCaptureSource.h"

#include "platform/portal/ScreenshotPortal.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QWindow>

namespace platform::capture {

namespace {

// The desktop draws its own outline in its chooser: ours draws nothing.
class NoOutline final : public ScreenOutline {
public:
    void begin() override {}
    void draw(const QRect&) override {}
    void end() override {}
};

// The asking window as the portal names a parent: an X11 window under Xwayland. A Wayland
// window would need an exported handle; the chooser then simply has no parent.
QString parentWindowHandle()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    const QWindow* window = QGuiApplication::focusWindow();
    // The application may have no focused window at this moment; the request then goes out without
    // a parent.
    if (window == nullptr)
        return {};
    // The number is hexadecimal without a "0x" prefix: window 60817415 becomes "x11:3a00007".
    return QStringLiteral("x11:") + QString::number(window->winId(), 16);
}

}  // namespace

Capabilities PortalCaptureSource::capabilities() const
{
    Capabilities can;
    can.desktopChooser = true;
    return can;
}

// The rectangle starts at (0, 0) because the picture is this source's whole coordinate space;
// grabRect reads its rectangles in the same space. The id of an earlier choice gets no rectangle
// once a newer picture is stored.
std::optional<QRect> PortalCaptureSource::windowRect(WindowId w)
{
    if (!holds(w))
        return std::nullopt;
    return QRect(QPoint(0, 0), m_picture.size());
}

std::optional<QRect> PortalCaptureSource::clientRect(WindowId w)
{
    // The desktop gives the picture as chosen: its inside is all of it.
    return windowRect(w);
}

bool PortalCaptureSource::grabRect(const QRect& rect, QImage& target)
{
    // The caller allocates the target beforehand, as RGB32 and exactly the size of the rectangle.
    // On every false return the target is left untouched.
    if (m_picture.isNull() || rect.isEmpty() || target.format() != QImage::Format_RGB32 || target.size() != rect.size())
        return false;
    QImage copy(rect.size(), QImage::Format_RGB32);
    if (copy.isNull())
        return false;
    // Parts of the rectangle outside the picture stay black: from a picture 100 wide, a rectangle
    // at x 90 with width 20 gets 10 columns of picture and 10 of black.
    copy.fill(Qt::black);
    {
        // The inner block ends the painter before the image is moved away; a painter must not be
        // active on an image that is handed on.
        QPainter painter(&copy);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), m_picture, rect);
    }
    target = std::move(copy);
    return true;
}

std::unique_ptr<ScreenOutline> PortalCaptureSource::makeOutline()
{
    return std::make_unique<NoOutline>();
}

ChooserAnswer PortalCaptureSource::askDesktopChooser(const std::function<bool()>& keepWaiting)
{
    return ask(true, keepWaiting);
}

ChooserAnswer PortalCaptureSource::askWholeScreen(const std::function<bool()>& keepWaiting)
{
    return ask(false, keepWaiting);
}

// Both public questions end here and differ only in `interactive`. Any outcome but Picture returns
// before the members are touched, so the previous picture and its id stay valid after a cancelled
// or failed request.
ChooserAnswer PortalCaptureSource::ask(bool interactive, const std::function<bool()>& keepWaiting)
{
    portal::ScreenshotRequest request;
    request.interactive = interactive;
    request.parentWindow = parentWindowHandle();
    request.keepWaiting = keepWaiting;
    portal::ScreenshotReply reply = portal::takeScreenshot(request);
    ChooserAnswer answer;
    switch (reply.outcome) {
    case portal::ScreenshotOutcome::Picture:
        break;
    case portal::ScreenshotOutcome::Cancelled:
        answer.outcome = ChooserOutcome::Cancelled;
        return answer;
    case portal::ScreenshotOutcome::Ended:
        answer.outcome = ChooserOutcome::Ended;
        return answer;
    case portal::ScreenshotOutcome::NoPortal:
    case portal::ScreenshotOutcome::Failed:
        answer.outcome = ChooserOutcome::Failed;
        answer.message = reply.message;
        return answer;
    }
    // The conversion may need a new block and gives a null image when it gets none. The result
    // stays local until checked, so a failure doesn't cost the older picture.
    QImage picture = reply.picture.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) {
        answer.outcome = ChooserOutcome::Failed;
        answer.message = QCoreApplication::translate("platform::capture::PortalCaptureSource",
                                                     "There is not enough memory for the desktop's picture.");
        return answer;
    }
    m_picture = std::move(picture);
    // A new number for each picture makes ids from earlier choices fail in holds(). After
    // 4294967295 the counter wraps to 0, which means no window, so it goes on at 1.
    if (++m_pictureId == 0)
        m_pictureId = 1;
    answer.outcome = ChooserOutcome::Picture;
    answer.picture = m_pictureId;
    return answer;
}

}  // namespace platform::capture
