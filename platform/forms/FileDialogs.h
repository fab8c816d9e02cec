#pragma once
// File dialogs with the old forms' filters ("Bitmap (*.BMP)|*.BMP|All Files (*.*)|*.*"): pairs of
// a description and patterns separated by '|'. On Linux the patterns match both letter cases, and
// "*.*" (every file on the old platform) is "*".
#include <QStringList>

class QFileDialog;
class QWidget;

namespace platform {

// Qt's name filters for an old filter string, e.g. {"Bitmap (*.BMP *.bmp)", "All Files (*)"}.
QStringList nameFilters(const QString& filter);

enum class FileDialogMode { Open, Save };

// Qt's own widget dialog (so tests can drive it), with the filter applied. A save dialog never
// asks before replacing a file, since no command of these programs does.
QFileDialog* makeFileDialog(QWidget* parent, FileDialogMode mode, const QString& filter);

} // namespace platform
