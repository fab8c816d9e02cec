// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The region selection: a window over the whole desktop (every monitor) showing a picture of the
// screen taken before it opened, on which the user drags a rectangle, its size shown beside it
// while dragging. The arrow keys move the rectangle a pixel at a time and Shift with them sizes
// it; Return takes it, Escape or the right button cancels. What is taken is cut from that picture, so the region's
// pixels are those of the moment the selection opened and the selection itself is never in them.
// The strip's "Capture a Region…" and `grabwell --capture region` without --region both use it.
#include "bitmap/Bitmap.h"
#include "bitmap/Grab.h"
#include "grabwell/core/RegionEdit.h"

#include <QRect>
#include <QWidget>

namespace platform::capture {
class CaptureSource;
}

namespace grabwell {

class RegionSelect : public QWidget {
    Q_OBJECT
public:
    // Over `screen`, the picture of the whole screen (the root window on X11) in screen pixels.
    RegionSelect(bitmap::TBitmap screen, QWidget* parent = nullptr);

    // Grabs the whole screen through `source` into `screen` (with the pointer drawn where it is
    // now, for PointerInGrab::Drawn); false when it cannot be read.
    static bool grabScreen(platform::capture::CaptureSource& source, bitmap::TBitmap& screen,
                           bitmap::PointerInGrab pointer = bitmap::PointerInGrab::Left);

    // Shows the selection over the whole desktop and takes the keyboard and pointer.
    void open();

    // The rectangle chosen, in screen pixels; empty before one was dragged.
    QRect region() const { return m_edit.rect(); }
    // The picture of the rectangle chosen, cut from the screen's picture.
    bitmap::TBitmap picture() const;

signals:
    // Return with a rectangle dragged: the selection has closed.
    void chosen();
    // Escape or the right button: the selection has closed, nothing chosen.
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPoint screenPixel(const QPointF& position) const;
    void takeInput();
    void finish(bool accepted);

    bitmap::TBitmap m_screen;
    QImage m_shown;  // the screen's picture as it is drawn, at the screen's device pixel ratio
    RegionEdit m_edit;
    bool m_finished = false;
    int m_grabAttempts = 0;
};

}  // namespace grabwell
