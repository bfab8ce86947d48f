/* Reads rectangles of the screen, once or repeatedly.
 *
 *   pixels [-n SAMPLES] [-i INTERVAL_MS] X Y WIDTH HEIGHT
 *     prints one line per sample: the rectangle's pixels in rows from the top, each as six
 *     hex digits RRGGBB, separated by spaces.
 *   pixels -H [-n SAMPLES] [-i INTERVAL_MS] X Y WIDTH HEIGHT [X Y WIDTH HEIGHT]...
 *     prints one line per sample: the milliseconds since the first sample, then a hash of
 *     each rectangle's pixels (equal pixels, equal hashes).
 *
 * Samples are taken INTERVAL_MS apart (default: a single sample). Reads the display named
 * by $DISPLAY; the screen must be TrueColor. Exit status: 0; 1 when the display or a
 * rectangle cannot be read; 2 on bad arguments. A closed output ends it quietly. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { MaxRectangles = 16 };

struct Rectangle {
  long x, y, width, height;
};

static int Number(const char* text, long low, long* value) {
  char* end = NULL;
  *value = strtol(text, &end, 10);
  return end != text && *end == '\0' && *value >= low;
}

static long MillisecondsSince(const struct timespec* start) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start->tv_sec) * 1000L + (now.tv_nsec - start->tv_nsec) / 1000000L;
}

static int Usage(void) {
  fprintf(stderr,
          "usage: pixels [-n SAMPLES] [-i INTERVAL_MS] X Y WIDTH HEIGHT\n"
          "       pixels -H [-n SAMPLES] [-i INTERVAL_MS] X Y WIDTH HEIGHT...\n");
  return 2;
}

int main(int argc, char** argv) {
  long samples = 1, interval = 0;
  int hashes = 0, option = 0;
  while ((option = getopt(argc, argv, "Hn:i:")) != -1) {
    if (option == 'H') {
      hashes = 1;
    } else if (option == 'n') {
      if (!Number(optarg, 1, &samples)) return Usage();
    } else if (option == 'i') {
      if (!Number(optarg, 0, &interval)) return Usage();
    } else {
      return Usage();
    }
  }
  const int values = argc - optind;
  const int count = values / 4;
  if (values == 0 || values % 4 != 0 || count > MaxRectangles || (!hashes && count != 1)) {
    return Usage();
  }
  struct Rectangle rectangles[MaxRectangles];
  for (int r = 0; r < count; ++r) {
    char** field = argv + optind + 4 * r;
    if (!Number(field[0], 0, &rectangles[r].x) || !Number(field[1], 0, &rectangles[r].y) ||
        !Number(field[2], 1, &rectangles[r].width) || !Number(field[3], 1, &rectangles[r].height)) {
      return Usage();
    }
  }

  signal(SIGPIPE, SIG_IGN); /* a reader that has seen enough ends the sampling */
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "pixels: cannot open the display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (long sample = 0; sample < samples; ++sample) {
    if (hashes) printf("%ld", MillisecondsSince(&start));
    for (int r = 0; r < count; ++r) {
      const struct Rectangle* rectangle = &rectangles[r];
      XImage* image =
          XGetImage(display, root, (int)rectangle->x, (int)rectangle->y, (unsigned)rectangle->width,
                    (unsigned)rectangle->height, AllPlanes, ZPixmap);
      if (image == NULL) {
        fprintf(stderr, "pixels: cannot read the rectangle %ld,%ld %ldx%ld\n", rectangle->x,
                rectangle->y, rectangle->width, rectangle->height);
        return 1;
      }
      uint64_t hash = 14695981039346656037ULL; /* FNV-1a */
      for (long row = 0; row < rectangle->height; ++row) {
        for (long column = 0; column < rectangle->width; ++column) {
          const unsigned long pixel = XGetPixel(image, (int)column, (int)row) & 0xFFFFFFUL;
          if (hashes) {
            hash = (hash ^ pixel) * 1099511628211ULL;
          } else {
            printf(row == 0 && column == 0 ? "%06lx" : " %06lx", pixel);
          }
        }
      }
      if (hashes) printf(" %016llx", (unsigned long long)hash);
      XDestroyImage(image);
    }
    printf("\n");
    if (fflush(stdout) != 0) break;
    if (interval > 0 && sample + 1 < samples) {
      const struct timespec pause = {interval / 1000, (interval % 1000) * 1000000L};
      nanosleep(&pause, NULL);
    }
  }
  XCloseDisplay(display);
  return 0;
}
