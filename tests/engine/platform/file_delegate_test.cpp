/*
 * Installs one FileUtils delegate twice and checks that it survives, takes over the resource root
 * and is deleted once when replaced.
 */
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

namespace {
class CountingFileUtils : public engine::FileUtils {
public:
    // The counter belongs to the test, because it is read after the delegate has been deleted.
    explicit CountingFileUtils(int* destroyed) : _destroyed(destroyed) {}
    ~CountingFileUtils() override { ++*_destroyed; }

private:
    int* _destroyed;
};
}  // namespace

TEST(FileUtilsDelegate, ReinstallingTheCurrentDelegateKeepsIt) {
    int destroyed = 0;
    auto* delegate = new CountingFileUtils(&destroyed);
    engine::FileUtils::getInstance()->setResourceRoot("/tmp/pack");
    engine::FileUtils::setDelegate(delegate);
    engine::FileUtils::setDelegate(delegate);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(engine::FileUtils::getInstance(), delegate);
    EXPECT_EQ(delegate->getResourceRoot(), "/tmp/pack/");
    engine::FileUtils::setDelegate(nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_NE(engine::FileUtils::getInstance(), delegate);
}
