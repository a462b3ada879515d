// What the tray icon tests share: a shell that keeps every record as the Win32 port's
// 488-byte image and the order of its calls, and readers of that image's fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/tray/tray_icon.h"

namespace orv::test {

// A shell that keeps every record, as the image the Win32 port hands on, and the order of its
// calls, so that the task-list removal can be seen to follow the add.
class LogShell : public TrayShell {
public:
    static constexpr std::uint32_t kWindow = 0x00BEEF01;
    static std::uint32_t FrameHandle(int colour, int frame) {
        return 0x100u + static_cast<std::uint32_t>(colour * 16 + frame);
    }
    static constexpr std::uint32_t kLockHandle = 0x200;

    std::uint32_t windowHandle() const override { return kWindow; }
    std::uint32_t pictureHandle(const Picture& p) const override {
        return p.kind == Picture::Kind::Frame ? FrameHandle(p.colour, p.frame) : kLockHandle;
    }
    void notifyIcon(TrayMessage message, const TrayIconRecord& record) override {
        log.push_back("notify " + std::to_string(static_cast<int>(message)));
        messages.push_back(message);
        records.push_back(EncodeTrayRecord(record));
    }
    void hideFromTaskList() override { log.push_back("hide"); }
    void bringToForeground() override {}
    void showPopupMenu(const Menu&, MenuAlign) override {}

    std::vector<std::string> log;
    std::vector<TrayMessage> messages;
    std::vector<TrayRecordBytes> records;
};

inline std::uint32_t U32At(const TrayRecordBytes& b, std::size_t offset) {
    return static_cast<std::uint32_t>(b[offset]) | static_cast<std::uint32_t>(b[offset + 1]) << 8 |
           static_cast<std::uint32_t>(b[offset + 2]) << 16 |
           static_cast<std::uint32_t>(b[offset + 3]) << 24;
}

inline std::string BytesAt(const TrayRecordBytes& b, std::size_t offset, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(b.data() + offset), size);
}

// `text`, one NUL, then spaces up to `width` characters.
inline std::string Padded(const std::string& text, std::size_t width) {
    return text + std::string(1, '\0') + std::string(width - text.size() - 1, ' ');
}

inline const std::string kZeros128(128, '\0'), kZeros256(256, '\0'), kZeros64(64, '\0');

}  // namespace orv::test
