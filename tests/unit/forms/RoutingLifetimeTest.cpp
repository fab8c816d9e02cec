// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse routing lives with the application it was installed on: an application made after
// the first one has gone gets routing of its own (a control that keeps its hint to itself passes
// no hint request on), rather than none behind a pointer to the router that went with the first.
#include "platform/forms/HitTest.h"

#include <QApplication>
#include <QHelpEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class Control : public QWidget {
public:
    int hintRequests = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip)
            ++hintRequests;
        return QWidget::event(event);
    }
};

// The hint requests that reach a control that keeps its hint to itself, in a fresh application.
int hintRequestsReachingAQuietControl()
{
    int argc = 1;
    char name[] = "routing";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    platform::installMouseRouting();
    Control control;
    platform::setHint(&control, QStringLiteral("kept"), false);
    QHelpEvent request(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(&control, &request);
    return control.hintRequests;
}

TEST(MouseRouting, EachApplicationInTurnGetsRoutingOfItsOwn)
{
    EXPECT_EQ(hintRequestsReachingAQuietControl(), 0) << "the first application routes";
    EXPECT_EQ(hintRequestsReachingAQuietControl(), 0) << "an application made after it routes too";
}

}  // namespace
