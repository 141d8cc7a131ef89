// Firmware update through the controller's boot loader: 128-byte blocks in 132-byte frames
// (SOH, block number, number + 1, data, 8-bit sum), paced by ACK/NAK, one step per COM tick.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orvlink {

// [SECTION] Boot-loader bytes
constexpr uint8_t BL_WAKE = 0x7B;        // wake-up, and its answer
constexpr uint8_t BL_START = 0x00;       // sent once after the wake-up answer
constexpr uint8_t BL_SOH = 0x01;         // first byte of a frame
constexpr uint8_t BL_EOT = 0x04;         // after the ACK of the last block
constexpr uint8_t BL_ACK = 0x06;
constexpr uint8_t BL_NAK = 0x15;
constexpr int FIRMWARE_BLOCK_SIZE = 128;
constexpr int FIRMWARE_FRAME_SIZE = 132;
constexpr uint8_t FIRMWARE_FILL = 0xFF;  // data bytes after the end of the image (erased flash)

using FirmwareFrame = std::array<uint8_t, FIRMWARE_FRAME_SIZE>;

// [SECTION] State
extern std::string firmwareFolder;       // folder of the chosen image, ends in "/"; empty at start
extern std::string firmwareFileName;     // file name of the chosen image; empty at start
extern int32_t firmwareTotalBlocks;      // image size / 128 + 1 while an update runs, else 0
extern int32_t firmwareBlockCounter;     // 0 while waking; then the block last sent or to be sent
extern std::vector<uint8_t> firmwareImage;   // the whole image, read once when the update starts

// [SECTION] Procedures
void ChooseFirmwareFile();               // "firmware wählen"
void StartOrCancelFirmwareUpdate();      // click on "update ORV" / "Abbruch"
// One boot-loader step; COM tick while isFirmwareUpdating. A completed update ends with the
// identification dropped and the identity cleared, for the restarted controller.
void StepFirmwareUpdate();
void SendFirmwareBlock();                // sends block firmwareBlockCounter as one frame

// [SECTION] Pure helpers
int32_t FirmwareBlockCount(int64_t imageBytes);   // imageBytes / 128 + 1
// Frame of block `block` (1-based) of `image`; bytes past the image are FIRMWARE_FILL.
FirmwareFrame BuildFirmwareFrame(const std::vector<uint8_t>& image, int32_t block);

}  // namespace orvlink
