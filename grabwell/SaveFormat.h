// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two save dialogs of bitmaps (the capture destination "Save" and the Holder's File > Save):
// their filters, the extension a name typed without one gets, and the file form a chosen name
// is written in. Quick Save and the Holder's series always write bitmaps.
#include <QString>
#include <QtGlobal>
#include <QStringList>

namespace grabwell {

enum class SaveFormat { Bitmap, Png };

// The destination's and the Holder's filters: bitmaps first, then PNG, then every file (in
// English; translated in the context "grabwell::SaveFormat" when shown).
inline constexpr const char* kDestinationSaveFilter = QT_TRANSLATE_NOOP(
    "grabwell::SaveFormat", "Bitmap (*.BMP)|*.BMP|PNG image (*.png)|*.png|All Files (*.*)|*.*");
inline constexpr const char* kHolderSaveFilter = QT_TRANSLATE_NOOP(
    "grabwell::SaveFormat", "Windows Bitmap (*.bmp)|*.bmp|PNG image (*.png)|*.png|All Files (*.*)|*.*");
inline constexpr int kPngFilterIndex = 1;

// The extensions a name chosen without one gets, by filter: ".BMP", ".png", and ".BMP" for all
// files.
QStringList saveExtensions();

// The form a chosen name is written in: its extension decides (".png" → PNG, ".bmp" → bitmap,
// either letter case); any other name takes the chosen filter's (PNG for the PNG filter, a
// bitmap for the others).
SaveFormat saveFormatFor(const QString& fileName, int filterIndex);

}  // namespace grabwell
