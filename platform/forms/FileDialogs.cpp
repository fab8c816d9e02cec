// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/FileDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <functional>

namespace platform {

namespace {

// The program's settings file: <XDG config folder>/<program>/<program>.conf.
QString settingsFile()
{
    // Read at each call, so the application name must be set before a dialog uses the settings.
    const QString program = QCoreApplication::applicationName().toLower();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + program +
           QLatin1Char('/') + program + QStringLiteral(".conf");
}

QString folderSettingKey(const QString& key)
{
    return QStringLiteral("LastFolder/") + key;
}

// Qt's widget file dialog; as a save dialog it asks before the name chosen in it, as it is to
// be used (with the extension it gets), replaces a file, and takes a typed name as one name.
class FormFileDialog : public QFileDialog {
public:
    FormFileDialog(QWidget* parent, std::function<QString(const QString&, const QString&)> finalName)
        : QFileDialog(parent), m_finalName(std::move(finalName))
    {
    }
    // The name accepted, as it is to be used; empty until one is.
    QString chosen;

    void accept() override
    {
        if (acceptMode() != AcceptSave) {
            QFileDialog::accept();
            return;
        }
        const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = edit ? edit->text() : QString();
        // Qt reads a typed text with a quote in it as a list of quoted names ("a" "b"); a save
        // has one name, so the text is that name, quotes and all.
        const bool literal = typed.contains(QLatin1Char('"'));
        QString name;
        if (literal) {
            name = directory().absoluteFilePath(typed);
            if (!defaultSuffix().isEmpty() && QFileInfo(name).suffix().isEmpty())
                name += QLatin1Char('.') + defaultSuffix();
        } else {
            name = selectedFiles().value(0);
        }
        const QFileInfo typedInfo(name);
        if (name.isEmpty() || typedInfo.isDir()) {
            QFileDialog::accept();  // goes into the folder, or does nothing
            return;
        }
        name = m_finalName(name, selectedNameFilter());
        const QFileInfo info(name);
        if (info.exists() || info.isSymLink()) {
            QMessageBox question(
                QMessageBox::Warning, windowTitle(),
                QCoreApplication::translate("platform::FileDialog", "%1 already exists. Do you want to replace it?")
                    .arg(info.fileName()),
                QMessageBox::Yes | QMessageBox::No, this);
            question.setDefaultButton(QMessageBox::No);
            question.setObjectName(QStringLiteral("ReplaceQuestion"));
            if (question.exec() != QMessageBox::Yes)
                return;  // the dialog stays, with the name as it was typed
        }
        chosen = name;
        // Qt's own accept would read the quoted name as a list again.
        if (literal)
            QDialog::accept();  // NOLINT(bugprone-parent-virtual-call)
        else
            QFileDialog::accept();
    }

private:
    std::function<QString(const QString&, const QString&)> m_finalName;
};

}  // namespace

// Turns "description|patterns" pairs into Qt filters: "Images (*.gif)|*.gif" becomes "Images
// (*.gif *.GIF)". A last part without a partner is dropped, so an empty string gives no filters.
QStringList nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString p = pattern.trimmed();
            // As a Qt wildcard "*.*" would leave out names without a dot, so both spellings become
            // "*".
            if (p == QLatin1String("*.*") || p == QLatin1String("*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            // Covers upper- and lower-case names where matching is case-sensitive; the check below
            // drops repeats, as when the pattern is already lower case.
            for (const QString& variant : {p, p.toUpper(), p.toLower()}) {
                if (!patterns.contains(variant))
                    patterns << variant;
            }
        }
        // The description's own pattern list, if it shows one, gives way to ours.
        static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)$"));
        description.remove(trailingPatterns);
        result << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return result;
}

// With extension "gif", "a" and "a." both become "a.gif" and ".a" becomes ".a.gif", while "a.txt"
// stays as it is.
QString withDefaultExtension(const QString& name, const QString& extension)
{
    if (name.isEmpty() || extension.isEmpty())
        return name;
    // Only the last path component is examined, so a dot in a folder's name does not pass for an
    // extension.
    const QString fileName = QFileInfo(name).fileName();
    if (fileName.isEmpty())
        return name;  // a folder, not a file name
    if (fileName.endsWith(QLatin1Char('.')))
        return name + extension;
    // A leading dot alone names a hidden file, not an extension.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        return name;
    return name + QLatin1Char('.') + extension;
}

FileDialog::FileDialog(QWidget* parent, FileDialogMode mode, const QString& filter)
    : QObject(parent), m_parent(parent), m_mode(mode), m_filters(platform::nameFilters(filter))
{
}

FileDialog::~FileDialog()
{
    delete m_current.data();
}

int FileDialog::exec()
{
    // A use while another is shown (a nested event loop) gets no second dialog.
    if (m_current)
        return QDialog::Rejected;
    auto* dialog = new FormFileDialog(
        m_parent, [this](const QString& name, const QString& filter) { return finalName(name, filter); });
    m_current = dialog;
    dialog->setObjectName(objectName());
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilters(m_filters);
    if (!m_selectedFilter.isEmpty())
        dialog->selectNameFilter(m_selectedFilter);
    if (m_mode == FileDialogMode::Save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // The dialog asks itself, about the name as it is to be used (FormFileDialog).
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    if (!m_defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(m_defaultSuffix);
    if (!m_lastName.isEmpty()) {
        dialog->selectFile(m_lastName);
    } else {
        QString folder = m_folder;
        if (folder.isEmpty() && !m_rememberKey.isEmpty())
            folder = QSettings(settingsFile(), QSettings::IniFormat).value(folderSettingKey(m_rememberKey)).toString();
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            dialog->setDirectory(folder);
    }

    const int result = dialog->exec();
    QString chosen;
    if (m_current && result == QDialog::Accepted) {
        m_selectedFilter = dialog->selectedNameFilter();
        if (m_mode == FileDialogMode::Save) {
            chosen = dialog->chosen;
        } else {
            const QStringList files = dialog->selectedFiles();
            if (!files.isEmpty())
                chosen = files.first();
        }
    }
    // The dialog and everything it made (its completer's popup among them) go now.
    delete m_current.data();
    if (chosen.isEmpty())
        return QDialog::Rejected;
    if (m_mode != FileDialogMode::Save)
        chosen = finalName(chosen, m_selectedFilter);
    m_lastName = chosen;
    if (!m_rememberKey.isEmpty()) {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(folderSettingKey(m_rememberKey), QFileInfo(chosen).absolutePath());
    }
    return QDialog::Accepted;
}

QString FileDialog::finalName(const QString& name, const QString& filter) const
{
    if (m_extensions.isEmpty())
        return name;
    const qsizetype at = std::max<qsizetype>(m_filters.indexOf(filter.isEmpty() ? m_filters.value(0) : filter), 0);
    return withDefaultExtension(name, m_extensions.value(std::min<qsizetype>(at, m_extensions.size() - 1)));
}

// Also returns a name preset with selectFile(), even after a cancel, so the result of exec() tells
// whether the user chose it.
QStringList FileDialog::selectedFiles() const
{
    return m_lastName.isEmpty() ? QStringList() : QStringList{m_lastName};
}

void FileDialog::selectFile(const QString& name)
{
    m_lastName = name;
}

void FileDialog::setDirectory(const QString& folder)
{
    m_folder = folder;
}

void FileDialog::selectNameFilter(const QString& filter)
{
    m_selectedFilter = filter;
}

// Without a selection the first filter counts as selected; with no filters at all the result is an
// empty string.
QString FileDialog::selectedNameFilter() const
{
    return m_selectedFilter.isEmpty() ? m_filters.value(0) : m_selectedFilter;
}

int FileDialog::selectedFilterIndex() const
{
    // A selected filter that is not in the list counts as the first.
    const qsizetype at = m_filters.indexOf(selectedNameFilter());
    return at < 0 ? 0 : static_cast<int>(at);
}

void FileDialog::setNameFilters(const QStringList& filters)
{
    m_filters = filters;
    // A selection missing from the new list would no longer match any entry, so it falls back to
    // the first filter.
    if (!m_filters.contains(m_selectedFilter))
        m_selectedFilter.clear();
}

// Entry k belongs to filter k. setNameFilters() leaves this list alone, so a change of filters may
// need both calls.
void FileDialog::setDefaultExtensions(const QStringList& perFilter)
{
    m_extensions = perFilter;
}

// Null except while exec() is showing the dialog.
QFileDialog* FileDialog::current() const
{
    return m_current.data();
}

void FileDialog::rememberFolder(const QString& key)
{
    m_rememberKey = key;
}

// The parent owns the result and deletes it; with a null parent that falls to the caller.
FileDialog* makeFileDialog(QWidget* parent, FileDialogMode mode, const QString& filter)
{
    return new FileDialog(parent, mode, filter);
}

}  // namespace platform
