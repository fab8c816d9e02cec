// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records what a window asks the desktop to open, through Qt's own URL handler mechanism, while
// it lives. Its meta-object is built into the widget tier's main library (gw_widgets_main).
#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace testsupport {

class OpenedFiles : public QObject {
    Q_OBJECT
public:
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList paths;
public slots:
    void open(const QUrl& url) { paths << url.toLocalFile(); }
};

}  // namespace testsupport
