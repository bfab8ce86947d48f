// Renders an SVG picture into a square PNG: render_icon INPUT.svg OUTPUT.png SIZE
// Exit status 0, or 1 with a message when the picture cannot be read or written. Needs no
// display: the picture is painted into an image (SVG text would need an application object).
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_icon INPUT.svg OUTPUT.png SIZE\n");
    return 1;
  }
  char* end = nullptr;
  const long size = std::strtol(argv[3], &end, 10);
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (*end != '\0' || size <= 0 || size > 4096) {
    std::fprintf(stderr, "render_icon: bad size %s\n", argv[3]);
    return 1;
  }
  if (!renderer.isValid()) {
    std::fprintf(stderr, "render_icon: cannot read %s\n", argv[1]);
    return 1;
  }
  QImage image(static_cast<int>(size), static_cast<int>(size), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
  }
  if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "render_icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
