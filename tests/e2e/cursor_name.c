/* Prints the X server's current cursor: its name when the client named it (as cursor themes
 * do, e.g. "left_ptr" or "pointer"), otherwise "image-" and a hash of its pixels, so that two
 * different cursors always print differently. Reads the display from $DISPLAY.
 * Exit status: 0, or 1 when the display or the cursor cannot be read. */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdint.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "cursor_name: cannot open the display\n");
    return 1;
  }
  int eventBase = 0;
  int errorBase = 0;
  if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
    fprintf(stderr, "cursor_name: no XFIXES extension\n");
    return 1;
  }
  XFixesCursorImage* cursor = XFixesGetCursorImage(display);
  if (cursor == NULL) {
    fprintf(stderr, "cursor_name: cannot read the cursor\n");
    return 1;
  }
  if (cursor->name != NULL && cursor->name[0] != '\0') {
    printf("%s\n", cursor->name);
  } else {
    /* FNV-1a over the size, the hot spot and the ARGB pixels. */
    uint64_t hash = 14695981039346656037ULL;
    const unsigned long header[4] = {cursor->width, cursor->height, cursor->xhot, cursor->yhot};
    for (int i = 0; i < 4; ++i) {
      hash = (hash ^ header[i]) * 1099511628211ULL;
    }
    const int count = cursor->width * cursor->height;
    for (int i = 0; i < count; ++i) {
      hash = (hash ^ (cursor->pixels[i] & 0xFFFFFFFFUL)) * 1099511628211ULL;
    }
    printf("image-%016llx\n", (unsigned long long)hash);
  }
  XFree(cursor);
  XCloseDisplay(display);
  return 0;
}
