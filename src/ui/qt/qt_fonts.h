// Fonts on Qt from the program's font descriptions. Qt sizes a font by its pixel size, the
// program by its cell height (ascent + descent), so the pixel size comes from measuring the
// face, loaded once; the average character width, when given, becomes a horizontal stretch.
#pragma once

#include <QFont>
#include <QString>

#include "ui/window_services.h"

namespace ui {

// The installed family that stands for a face name: "arial" is Liberation Sans, "VOCA212"
// (unless a font of that name is installed) the first Thai face of Loma, Garuda, or any
// face that covers Thai. Other names are left to fontconfig.
QString familyFor(const std::string& face);

// The font whose cell height is nearest to desc's.
QFont fontFor(const FontDesc& desc);

}  // namespace ui
