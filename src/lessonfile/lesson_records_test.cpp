#include "lessonfile/lesson_records.h"

#include <gtest/gtest.h>

#include "core/files.h"
#include "testing/lesson_builder.h"
#include "testing/temp_dir.h"

namespace lessons {
namespace {

using fixture::field;
using fixture::lesson;
using fixture::writeFile;

TEST(LessonFile, OpensForReadingOnly) {
  fixture::TempDir dir;
  EXPECT_FALSE(openLessonFile(std::string("003")).has_value());
  EXPECT_FALSE(core::fileExists("003.DAT"));
  writeFile("003.DAT", lesson("003", 2) + "tail");
  auto file = openLessonFile(std::string("003"));
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->recordCount(), 3);
  Record r;
  ASSERT_TRUE(file->readRecord(2, r));
  EXPECT_EQ(r[16], field("w2.17"));
  EXPECT_FALSE(file->readRecord(3, r));
}

}  // namespace
}  // namespace lessons
