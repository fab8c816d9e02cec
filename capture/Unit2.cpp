/*
 * Sets up the Holder window's title, size and position; its global pointer starts null.
 */
#include "Unit2.h"

namespace grabwell {

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Holder"));
    resize(264, 187);
    move(363, 167);
}

}  // namespace grabwell
