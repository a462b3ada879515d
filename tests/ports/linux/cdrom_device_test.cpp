// What a volume query shows for each answer of the kernel's disc status request, beside
// what the probe found on the disc: audio discs are named, blank ones are no disc.
#include "ports/linux/drives/cdrom_device.h"

#include <gtest/gtest.h>
#include <linux/cdrom.h>

#include <climits>
#include <ostream>

namespace orv::lnx {
namespace {

struct DiscRow {
    const char* name;
    int answer;                         // CDROM_DISC_STATUS's return value
    std::optional<VolumeLabel> probed;  // what libblkid found on the disc
    std::optional<std::string> label;   // shown label; nullopt: "No Disc"
    std::string fileSystem;
    bool spaceFigures;  // whether the balloon may show sizes
};
void PrintTo(const DiscRow& row, std::ostream* out) {
    *out << row.name;
}

const VolumeLabel kIso{"MYDISC", "iso9660", 1234 * 2048};

class DiscStatusTest : public ::testing::TestWithParam<DiscRow> {};

TEST_P(DiscStatusTest, VolumeQueryAnswer) {
    const DiscRow& row = GetParam();
    const std::optional<DiscVolume> volume = VolumeOfDisc(DiscKindOf(row.answer), row.probed);
    ASSERT_EQ(volume.has_value(), row.label.has_value());
    if (!volume) return;
    EXPECT_EQ(volume->label, *row.label);
    EXPECT_EQ(volume->fileSystem, row.fileSystem);
    EXPECT_EQ(!volume->audio, row.spaceFigures);
    if (row.spaceFigures) {
        EXPECT_EQ(volume->size, row.probed->size);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DiscStatusTest,
    ::testing::Values(
        DiscRow{"audio", CDS_AUDIO, std::nullopt, "Audio CD", "CDFS", false},
        // A file system found on an audio disc is a stray: the tracks say what it is.
        DiscRow{"audio_with_stray_file_system", CDS_AUDIO, kIso, "Audio CD", "CDFS", false},
        DiscRow{"mixed_names_its_data_track", CDS_MIXED, kIso, "MYDISC", "iso9660", true},
        DiscRow{"mixed_with_unreadable_data_is_still_audio", CDS_MIXED, std::nullopt, "Audio CD",
                "CDFS", false},
        DiscRow{"data_mode_1", CDS_DATA_1, kIso, "MYDISC", "iso9660", true},
        DiscRow{"data_mode_2", CDS_DATA_2, kIso, "MYDISC", "iso9660", true},
        DiscRow{"xa_form_1", CDS_XA_2_1, VolumeLabel{"", "udf", std::nullopt}, "", "udf", true},
        DiscRow{"xa_form_2", CDS_XA_2_2, kIso, "MYDISC", "iso9660", true},
        DiscRow{"data_without_file_system", CDS_DATA_1, std::nullopt, std::nullopt, "", false},
        DiscRow{"blank_disc_has_no_tracks", CDS_NO_INFO, std::nullopt, std::nullopt, "", false},
        // A drive that cannot play audio answers this for every disc: the file system decides.
        DiscRow{"no_track_count_but_a_file_system", CDS_NO_INFO, kIso, "MYDISC", "iso9660", true},
        DiscRow{"no_disc", CDS_NO_DISC, std::nullopt, std::nullopt, "", false},
        DiscRow{"tray_open", CDS_TRAY_OPEN, std::nullopt, std::nullopt, "", false},
        DiscRow{"not_ready", CDS_DRIVE_NOT_READY, std::nullopt, std::nullopt, "", false},
        DiscRow{"request_failed", -1, std::nullopt, std::nullopt, "", false},
        DiscRow{"unknown_answer", 4242, kIso, std::nullopt, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::lnx
