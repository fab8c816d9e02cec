// The Holder's Make Movie commands: the series written as an AVI movie, forwards or backwards.
#include "Unit2.h"

namespace grabwell {

void TForm2::MakeMovie2Click(QObject*) {}

void TForm2::MakeMovieBackwards1Click(QObject*) {}

}  // namespace grabwell
