// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/SaveAllDialog.h"

#include "platform/app/Application.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace grabwell {

// Lets the user pick the folder, the name and the form for saving a series of images, and accepts
// only when the files can go there. Every change of the name or the form runs showNames(), which
// asks saveAllNames() for the names that imageCount images would get and shows the first and the
// last. The caller reads folder(), baseName() and format() from the live controls, so they hold
// the checked answers once accept() has let the dialog close. The dialog itself writes no file.
SaveAllDialog::SaveAllDialog(QWidget* parent, int imageCount, const QString& folder, const QString& baseName,
                             SaveAllFormat format)
    : QDialog(parent), m_imageCount(imageCount)
{
    setObjectName(QStringLiteral("SaveAllDialog"));
    setWindowTitle(tr("Save All"));
    m_folder = new QLineEdit(folder, this);
    m_folder->setObjectName(QStringLiteral("SaveAllFolder"));
    auto* browse = new QPushButton(tr("Browse…"), this);
    browse->setObjectName(QStringLiteral("SaveAllBrowse"));
    // Buttons in a dialog are auto-default unless told otherwise, and Return would then press
    // Browse… while it has the focus.
    browse->setAutoDefault(false);
    m_name = new QLineEdit(baseName, this);
    m_name->setObjectName(QStringLiteral("SaveAllName"));
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("SaveAllFormat"));
    m_format->addItem(tr("PNG (*.png)"), static_cast<int>(SaveAllFormat::Png));
    m_format->addItem(tr("Bitmap (*.bmp)"), static_cast<int>(SaveAllFormat::Bitmap));
    // The indexes follow the order of the two addItem() calls above; format() reads the item's
    // data instead and does not depend on it.
    m_format->setCurrentIndex(format == SaveAllFormat::Png ? 0 : 1);
    m_names = new QLabel(this);
    m_names->setObjectName(QStringLiteral("SaveAllNames"));

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(tr("&Folder:"), folderRow);
    form->addRow(tr("&Name:"), m_name);
    form->addRow(tr("F&ormat:"), m_format);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_names);
    layout->addWidget(buttons);
    // Typing goes from the folder to the name and the form; Browse… is reached last.
    setTabOrder(m_folder, m_name);
    setTabOrder(m_name, m_format);
    setTabOrder(m_format, browse);

    connect(buttons, &QDialogButtonBox::accepted, this, &SaveAllDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SaveAllDialog::reject);
    connect(browse, &QPushButton::clicked, this, [this] { chooseFolder(); });
    connect(m_name, &QLineEdit::textChanged, this, [this] { showNames(); });
    connect(m_format, &QComboBox::currentIndexChanged, this, [this] { showNames(); });
    // The name and the form were filled in before the signals were connected, so the label needs
    // this first call.
    showNames();
    m_folder->setFocus();
    m_folder->selectAll();
}

QString SaveAllDialog::folder() const
{
    // A relative path is taken from the process's current directory: with /home/u current,
    // "a/../b" gives /home/u/b.
    return QDir::cleanPath(QDir(m_folder->text().trimmed()).absolutePath());
}

QString SaveAllDialog::baseName() const
{
    return m_name->text();
}

SaveAllFormat SaveAllDialog::format() const
{
    return static_cast<SaveAllFormat>(m_format->currentData().toInt());
}

void SaveAllDialog::showNames()
{
    const QStringList names = saveAllNames(baseName(), format(), m_imageCount);
    if (names.isEmpty())
        m_names->clear();
    else if (names.size() == 1)
        m_names->setText(tr("Writes %1").arg(names.first()));
    else
        m_names->setText(tr("Writes %1 … %2").arg(names.first(), names.last()));
}

void SaveAllDialog::chooseFolder()
{
    const QString chosen = QFileDialog::getExistingDirectory(
        this, tr("Save All Into"), m_folder->text(), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (!chosen.isEmpty())
        m_folder->setText(chosen);
}

void SaveAllDialog::accept()
{
    // An empty field would resolve to the current directory and pass the isDir() test, so the text
    // itself is tested first.
    if (m_folder->text().trimmed().isEmpty() || !QFileInfo(folder()).isDir()) {
        platform::showMessage(tr("%1 is not a folder. Choose an existing folder.").arg(m_folder->text()), this);
        m_folder->setFocus();
        return;
    }
    // With a slash the name would be a path of its own, such as "a/b", and not the start of a file
    // name in the chosen folder.
    if (baseName().isEmpty() || baseName().contains(QLatin1Char('/'))) {
        platform::showMessage(tr("The files need a name to start with, without \"/\"."), this);
        m_name->setFocus();
        return;
    }
    QDialog::accept();
}

}  // namespace grabwell
