// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Child alignment for widgets (alNone, alTop, alBottom, alLeft, alRight, alClient) in the order
// and with the tie rule of AlignLayout.h. Every aligned control of both programs is
// laid out here, never by a Qt layout.
//
// - Setting a control's alignment, even to the value it has, lays out its parent again.
// - Setting a control's bounds through setBounds() does the same, with that control first among
//   equals.
// - A parent lays out its aligned children again whenever its own size changes, and when an
//   aligned child is shown or hidden.
// - A parent that implements AlignParent reports the rectangle its children share; any other
//   parent gives its contentsRect().
// Requests that arrive while a parent is being laid out (a child's resize handler re-aligning a
// sibling) are dropped: the layout in progress places every child anyway.
#include "platform/forms/AlignLayout.h"

#include <QRect>
#include <QWidget>

namespace platform {

// A parent whose children are laid out in less than its whole surface (bevels, borders).
class AlignParent {
public:
    virtual ~AlignParent() = default;
    virtual QRect alignRect() const = 0;
};

TAlign align(const QWidget* control);
void setAlign(QWidget* control, TAlign value);
// Sets the control's bounds (a negative width or height counts as 0) and lays out its parent.
void setBounds(QWidget* control, const QRect& bounds);
// Lays out the aligned children of `parent`; `justSet` (one of them or null) goes first on a tie.
void realign(QWidget* parent, QWidget* justSet = nullptr);
// The rectangle the aligned children of `parent` share.
QRect alignRect(const QWidget* parent);

// The position properties of an aligned control, on a widget class: Align, and bounds setters that
// re-lay the parent.
template <class Base>
class Aligned : public Base {
public:
    using Base::Base;
    TAlign Align() const { return platform::align(this); }
    void setAlign(TAlign value) { platform::setAlign(this, value); }
    void setBounds(int left, int top, int width, int height)
    {
        platform::setBounds(this, QRect(left, top, width, height));
    }
    void setLeft(int left) { setBounds(left, this->y(), this->width(), this->height()); }
    void setTop(int top) { setBounds(this->x(), top, this->width(), this->height()); }
    void setWidth(int width) { setBounds(this->x(), this->y(), width, this->height()); }
    void setHeight(int height) { setBounds(this->x(), this->y(), this->width(), height); }
};

}  // namespace platform
