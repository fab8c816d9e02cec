// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/Fbwnd.h"

#include "controls/Mrpanel.h"
#include "platform/app/Application.h"
#include "platform/forms/Colors.h"
#include "platform/forms/Fonts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace grabwell {

TBuildWnd::TBuildWnd(const QStringList& imageFiles, QWidget* owner, platform::avi::Limits limits)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), MovieBuild(imageFiles, limits)
{
    setObjectName(QStringLiteral("BuildWnd"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(kBuildWndWidth, kBuildWndHeight);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, platform::toQColor(platform::clBtnFace));
    setPalette(grey);
    setAutoFillBackground(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - kBuildWndWidth) / 2, area.y() + (area.height() - kBuildWndHeight) / 2);
    }

    const QFont font = platform::makeFont(QStringLiteral("MS Sans Serif"), -13, platform::FontWeight::Bold);
    Panel1 = new controls::TMRPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setColor(platform::clBlack);
    Panel1->setBevelInner(controls::bvNone);
    Panel1->setBevelOuter(controls::bvLowered);
    Panel1->setBevelWidth(8);
    Panel1->setBorderWidth(4);
    Panel1->setFont(font);
    Panel1->setFontColor(platform::clLime);
    Panel1->setAlign(platform::alClient);

    DLabel = new platform::Aligned<QLabel>(Panel1);
    DLabel->setObjectName(QStringLiteral("DLabel"));
    DLabel->setFont(font);
    QPalette lime = DLabel->palette();
    lime.setColor(QPalette::WindowText, platform::toQColor(platform::clLime));
    DLabel->setPalette(lime);
    DLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DLabel->setAlign(platform::alClient);
}

TBuildWnd::~TBuildWnd() = default;

void TBuildWnd::showInFront()
{
    show();
    raise();
    QElapsedTimer waited;
    waited.start();
    while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool TBuildWnd::runWriter(MovieOrder order)
{
    m_writing = true;
    const bool written = order == MovieOrder::Forward ? WriteMovie(*this) : WriteMovieBackwards(*this);
    m_writing = false;
    return written;
}

void TBuildWnd::showProgress(const QString& text)
{
    DLabel->setText(text);
    platform::processMessages();  // so that the text is painted
}

void TBuildWnd::showMessage(const QString& text)
{
    platform::showMessage(text, this);
}

void TBuildWnd::warningBeep()
{
    platform::beep();
}

void TBuildWnd::closeEvent(QCloseEvent* event)
{
    if (m_writing) {
        event->ignore();  // the file is finished only when the build is done
        return;
    }
    event->accept();
}

}  // namespace grabwell
