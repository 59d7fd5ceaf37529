/*
 * Holds one QImage for the picture's whole life and answers every call from it: pixels are read
 * and set as Qt RGB values, and encoding and decoding go through Qt's image codecs, either on
 * bytes in memory or on a resource built into the application.
 */
#include "runtime/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

Picture::Picture(int width, int height)
    : image_(std::make_unique<QImage>(width, height, QImage::Format_ARGB32)) {
  image_->fill(Qt::white);
}

Picture::Picture(const QImage& image) : image_(std::make_unique<QImage>(image)) {}

Picture::~Picture() = default;

int Picture::Width() const {
  return image_->width();
}
int Picture::Height() const {
  return image_->height();
}

// The alpha channel is dropped, so a transparent pixel reads as its colour alone.
Color Picture::Pixel(int x, int y) const {
  QRgb rgb = image_->pixel(x, y);
  return Color(static_cast<uint8_t>(qRed(rgb)), static_cast<uint8_t>(qGreen(rgb)),
               static_cast<uint8_t>(qBlue(rgb)));
}

void Picture::SetPixel(int x, int y, Color color) {
  image_->setPixel(x, y, qRgb(color.Red(), color.Green(), color.Blue()));
}

// Any other format, or an empty image, gives Nil; the PNG is written into a byte array in memory.
std::optional<std::string> Picture::GetData(std::string_view format, int quality) const {
  if (format != "public.png" || image_->isNull())
    return std::nullopt;
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  if (!image_->save(&buffer, "PNG", quality))
    return std::nullopt;
  return data.toStdString();
}

std::shared_ptr<Picture> Picture::FromData(std::string_view data) {
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(data.data()),
                          static_cast<int>(data.size())))
    return nullptr;
  return std::make_shared<Picture>(image);
}

std::shared_ptr<Picture> Picture::OpenFromApp(std::string_view resourceName) {
  // Qt's resource paths start with ":/", so the name "icon.png" is read from ":/icon.png".
  QImage image(QStringLiteral(":/") +
               QString::fromUtf8(resourceName.data(), static_cast<qsizetype>(resourceName.size())));
  if (image.isNull())
    return nullptr;
  return std::make_shared<Picture>(image);
}

const QImage& Picture::Image() const {
  return *image_;
}
