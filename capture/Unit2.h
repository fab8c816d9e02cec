#pragma once
// TForm2: the Holder window, which keeps the numbered series of captured images. Created hidden
// at start; the tool window's Show Holder button shows it.
#include <QWidget>

namespace grabwell {

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
};

// The program-wide Holder window, from start to end of the program.
extern TForm2* Form2;

}  // namespace grabwell
