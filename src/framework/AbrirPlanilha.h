#pragma once

#include <QString>

class QWidget;

namespace zepra::framework {

// Opens an exported file in the program the desktop associates with it.
// When none can, tells the user so; returns whether it opened.
bool AbrirPlanilha(const QString &fileName, QWidget *parent = nullptr);

} // namespace zepra::framework
