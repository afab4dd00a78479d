// The parts of the host messages that need no host: reading the host window argument, and the
// snapshot in shared memory (header, pixels, one at a time, gone after the release).
#include "controls/windows/HostMessages.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zembrio;

TEST(HostMessages, HostWindowArgument)
{
    struct Case {
        const char* text;
        uint32_t window; // 0: refused
    } cases[] = {
        {"4711", 4711},        {"0x1a00003", 0x1a00003}, {"0X1A", 0x1a},     {"536870911", 0x1FFFFFFF},
        {"536870912", 0},      {"99999999999999999999", 0}, {"0", 0},        {"0x0", 0},
        {"0x", 0},             {"", 0},                  {"-5", 0},          {"+5", 0},
        {"12x", 0},            {" 12", 0},               {"1a", 0},          {"0xfg", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto window = parseHostWindow(c.text);
        EXPECT_EQ(window.value_or(0), c.window);
    }
    EXPECT_FALSE(parseHostWindow(nullptr));
}

TEST(HostMessages, SnapshotInSharedMemory)
{
    releaseSnapshot();
    // Odd sizes and a format other than the stored one: rows must not be padded or left in ARGB.
    QImage image(7, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    image.setPixelColor(6, 2, QColor(255, 0, 0));
    image.setPixelColor(0, 1, QColor(0, 0, 255));

    const uint32_t answer = writeSnapshot(image);
    ASSERT_EQ(answer, uint32_t(getpid()));
    EXPECT_EQ(writeSnapshot(image), 0u) << "a second snapshot while the first is held";

    const int fd = shm_open(snapshotName().c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat info {};
    ASSERT_EQ(fstat(fd, &info), 0);
    ASSERT_EQ(size_t(info.st_size), kSnapshotHeaderSize + 7 * 4 * 3);
    std::vector<unsigned char> bytes(size_t(info.st_size));
    ASSERT_EQ(pread(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    close(fd);

    int32_t header[4];
    uint16_t planesAndBits[2];
    uint32_t pointer;
    std::memcpy(header, bytes.data(), sizeof header);
    std::memcpy(planesAndBits, bytes.data() + 16, sizeof planesAndBits);
    std::memcpy(&pointer, bytes.data() + 20, sizeof pointer);
    EXPECT_EQ(header[0], 0);
    EXPECT_EQ(header[1], 7);
    EXPECT_EQ(header[2], 3);
    EXPECT_EQ(header[3], 28);
    EXPECT_EQ(planesAndBits[0], 1);
    EXPECT_EQ(planesAndBits[1], 32);
    EXPECT_EQ(pointer, 0u);
    // Rows top down; each pixel blue, green, red, then a byte of padding.
    auto pixel = [&](int x, int y) {
        const unsigned char* p = bytes.data() + kSnapshotHeaderSize + size_t(y) * 28 + size_t(x) * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{30, 20, 10}));
    EXPECT_EQ(pixel(6, 2), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(pixel(0, 1), (std::vector<int>{255, 0, 0}));

    releaseSnapshot();
    EXPECT_LT(shm_open(snapshotName().c_str(), O_RDONLY, 0), 0) << "the snapshot stays after the release";
    releaseSnapshot(); // nothing held: nothing happens
    EXPECT_EQ(writeSnapshot(image), answer) << "a new snapshot after the release";
    releaseSnapshot();
}
