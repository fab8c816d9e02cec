// Squeezel: the AVI re-compressor.
#include "recompressor/Unit1.h"
#include "platform/app/Application.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::setTitle(QStringLiteral("Squeezel"));
    squeezel::TForm1 form;
    platform::closeOnTerminationSignals(&form);
    form.show();
    return app.exec();
}
