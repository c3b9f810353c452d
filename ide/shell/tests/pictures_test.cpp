// The toolbar's and the project tree's pictures: each reads as a 16 x 16 picture with
// something drawn on it; a sheet of all of them is saved for review.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include "platform/qt/tests/scratch.hpp"

namespace drom::ide {
namespace pictures_test {

QStringList picture_names() {
  QStringList names;
  for (int i = 1; i <= 21; ++i) names << QStringLiteral("toolbar_%1").arg(i, 2, 10, QChar('0'));
  names << "tree_1"
        << "tree_2";
  return names;
}

TEST(Pictures, EachIsSixteenBySixteenAndDrawn) {
  QWidget sheet;
  auto* grid = new QGridLayout(&sheet);
  int n = 0;
  for (const QString& name : picture_names()) {
    SCOPED_TRACE(name.toStdString());
    const QImage image(QStringLiteral(DROM_SOURCE_DIR "/data/pictures/%1.xpm").arg(name));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(16, 16));
    int opaque = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) opaque += qAlpha(image.pixel(x, y)) != 0;
    }
    EXPECT_GT(opaque, 16);
    auto* label = new QLabel(&sheet);
    label->setPixmap(QPixmap::fromImage(image.scaled(32, 32)));
    label->setToolTip(name);
    grid->addWidget(label, n / 8, n % 8);
    ++n;
  }
  sheet.show();
  platform::qt::testing::save_screenshot(sheet, "Pictures.Sheet");
}

}  // namespace pictures_test
}  // namespace drom::ide
