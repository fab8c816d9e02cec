#include "Application.h"

#include "Error.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QObject>
#include <QScreen>
#include <new>

namespace platform {
namespace {

// Swallows tooltip requests while hints are switched off.
class HintBlocker : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

HintBlocker* g_hintBlocker = nullptr;

void showCentredBox(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        const QSize size = box.sizeHint();
        box.move(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2);
    }
    box.exec();
}

}  // namespace

void setTitle(const QString& titleText)
{
    QCoreApplication::setApplicationName(titleText);
}

QString title()
{
    return QCoreApplication::applicationName();
}

void setHintsEnabled(bool enabled)
{
    if (enabled) {
        delete g_hintBlocker;
        g_hintBlocker = nullptr;
    } else if (!g_hintBlocker && qApp) {
        g_hintBlocker = new HintBlocker(qApp);
        qApp->installEventFilter(g_hintBlocker);
    }
}

bool hintsEnabled()
{
    return g_hintBlocker == nullptr;
}

void processMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void beep()
{
    QApplication::beep();
}

void showMessage(const QString& text)
{
    showCentredBox(QMessageBox::NoIcon, QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                   text);
}

void showErrorBox(const QString& text)
{
    showCentredBox(QMessageBox::Critical, title(), text);
}

bool guarded(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const Error& e) {
        showErrorBox(QString::fromStdString(e.what()));
    } catch (const std::bad_alloc&) {
        showErrorBox(QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        showErrorBox(QString::fromStdString(e.what()));
    } catch (...) {
        showErrorBox(QStringLiteral("Unexpected error"));
    }
    return false;
}

}  // namespace platform
