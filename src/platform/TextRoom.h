#pragma once

// The room a text has where it is drawn: its cell's left edge, and the first pixel to the right
// that its ink must not reach (the picture's edge, the next text, a wire or another picture).
struct TTextRoom {
  const char* text;
  int left;
  int limit;
};
