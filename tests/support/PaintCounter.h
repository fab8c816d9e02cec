// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts the paint events of the widgets it is installed on as an event filter. Header-only.
#include <QEvent>
#include <QObject>

namespace testsupport {

class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

}  // namespace testsupport
