#pragma once
// Reaching the real modal dialogs from a test: a timer watches for the next modal widget while
// the code under test runs its modal loop and hands it to the test; when none appears in time it
// gives up, so a test that expected a dialog fails instead of hanging.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>

namespace modal {

inline void onNext(std::function<void(QWidget*)> act, int timeoutMs = 20000)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, act = std::move(act), timeoutMs] {
        QWidget* shown = QApplication::activeModalWidget();
        if (shown && shown->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(shown);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

struct Message {
    int count = 0;
    QString text;
    QString caption;
};

inline void watchMessages(const std::shared_ptr<Message>& seen, int left)
{
    onNext([seen, left](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            ++seen->count;
            seen->text = box->text();
            seen->caption = box->windowTitle();
            box->accept();
        }
        if (left > 1)
            watchMessages(seen, left - 1);
    });
}

// Closes the next `expected` message boxes with OK, counting them and keeping the last text.
inline std::shared_ptr<Message> closeMessages(int expected = 1)
{
    auto seen = std::make_shared<Message>();
    watchMessages(seen, expected);
    return seen;
}

}  // namespace modal
