// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Holder's Save All dialog: the folder the series goes into (typed, or chosen with Browse…),
// the name its numbered files start with, and their form (PNG or bitmap). Shows the first and
// last names it writes; refuses a folder that does not exist and a name that is empty or holds a
// folder separator, saying why, and stays open for a better one.
#include "grabwell/core/SaveAll.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace grabwell {

class SaveAllDialog : public QDialog {
    Q_OBJECT
public:
    SaveAllDialog(QWidget* parent, int imageCount, const QString& folder, const QString& baseName,
                  SaveAllFormat format);

    QString folder() const;
    QString baseName() const;
    SaveAllFormat format() const;

    void accept() override;

private:
    void showNames();
    void chooseFolder();

    int m_imageCount;
    QLineEdit* m_folder = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_format = nullptr;
    QLabel* m_names = nullptr;
};

}  // namespace grabwell
