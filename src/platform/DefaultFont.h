#pragma once

#include <QFont>

// The program's default face: a condensed sans at 11 pixels, narrow enough that the
// diagram's captions and the About page's lines fit where they are placed.
QFont DefaultFont();
