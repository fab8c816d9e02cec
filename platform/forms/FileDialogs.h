// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File dialogs with the forms' filters ("Bitmap (*.BMP)|*.BMP|All Files (*.*)|*.*"): pairs of
// a description and patterns separated by '|'. On Linux the patterns match both letter cases, and
// "*.*" (every file, extension or not) is "*".
#include <QObject>
#include <QPointer>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace platform {

// Qt's name filters for an old filter string, e.g. {"Bitmap (*.BMP *.bmp)", "All Files (*)"}.
QStringList nameFilters(const QString& filter);

enum class FileDialogMode { Open, Save };

// `name` with `extension` (no dot) appended when its file name has no extension of its own
// ("shot" → "shot.BMP", "shot." → "shot.BMP"); any other name, or an empty extension, as it is.
QString withDefaultExtension(const QString& name, const QString& extension);

// A file dialog of a form: Qt's own widget dialog (so tests can drive it), made fresh for every
// use and gone after it, so nothing of one use (a completion popup left from typing a path, the
// folder view's state) outlives it. The name chosen last is offered again, with the filter it
// was chosen under. A save dialog asks before the name chosen replaces a file ("X already exists.
// Do you want to replace it?", No returns to the dialog with the name kept), and takes a typed
// name as one name, whatever quotes it holds. The object carries its form field's name; the
// dialog it shows carries it too.
class FileDialog : public QObject {
    Q_OBJECT
public:
    FileDialog(QWidget* parent, FileDialogMode mode, const QString& filter);
    ~FileDialog() override;

    // Shows a fresh dialog and waits for it: QDialog::Accepted when a name was chosen.
    int exec();
    // The name chosen last (or set by selectFile), which the next use offers; empty at first.
    QStringList selectedFiles() const;
    void selectFile(const QString& name);
    // The folder the next use starts in while no name has been chosen.
    void setDirectory(const QString& folder);
    // The filter the next use shows, and the one chosen last (its index in the filter string).
    void selectNameFilter(const QString& filter);
    QString selectedNameFilter() const;
    int selectedFilterIndex() const;
    QStringList nameFilters() const { return m_filters; }
    void setNameFilters(const QStringList& filters);

    // The extension (no dot) a name chosen without one gets, one for each filter in order; a
    // filter past the end of the list takes the last. Empty: names are taken as typed.
    void setDefaultExtensions(const QStringList& perFilter);
    // Qt's own default suffix, applied by the dialog itself.
    void setDefaultSuffix(const QString& suffix) { m_defaultSuffix = suffix; }

    // Remembers the folder of the last chosen name between runs under `key`, in the program's
    // settings under the XDG configuration folder; a use with no name chosen yet in this run
    // starts there when the folder still exists.
    void rememberFolder(const QString& key);

    // The dialog while it is shown; null otherwise.
    QFileDialog* current() const;

private:
    // `name`, chosen under `filter`, with the extension it gets (setDefaultExtensions).
    QString finalName(const QString& name, const QString& filter) const;

    QWidget* m_parent;
    FileDialogMode m_mode;
    QStringList m_filters;
    QString m_selectedFilter;
    QString m_lastName;
    QString m_folder;
    QString m_defaultSuffix;
    QStringList m_extensions;
    QString m_rememberKey;
    QPointer<QFileDialog> m_current;
};

// The file dialog for a form field: a FileDialog child of `parent`.
FileDialog* makeFileDialog(QWidget* parent, FileDialogMode mode, const QString& filter);

}  // namespace platform
