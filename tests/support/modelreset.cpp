/*
 * Clears each static of the AllData model: channel records and routing are zeroed byte by byte,
 * counters and flags set to zero or false, and the mode, page, import and firmware buffers
 * emptied. The main volume alone is set to a non-zero value, 50.
 */
#include "modelreset.h"

#include "alldata.h"

#include <cstring>

void resetModel()
{
    // memset treats the channel records as plain bytes; the whole array is zeroed in one call.
    std::memset(AllData::ChOUT, 0, sizeof AllData::ChOUT);
    AllData::CurrentChannel = 0;
    AllData::MainVol = 50;
    AllData::MainMute = 0;
    for (int &p : AllData::PairLink)
        p = 0;
    AllData::AllLink = 0;
    AllData::CrossoverMode = 0;
    AllData::EqModeValue = 0;
    AllData::GateValue = 0;
    std::memset(AllData::Route, 0, sizeof AllData::Route);
    AllData::CurrentMode = 0;
    AllData::Language = 0;
    for (QByteArray &m : AllData::ModeData)
        m.clear();
    AllData::PageBuffer.clear();
    AllData::LastPage = 0;
    AllData::ChunkIndex = 0;
    AllData::ImportData.clear();
    AllData::FirmwareData.clear();
    AllData::FirmwareBlock.clear();
    AllData::FirmwareBlockNo = 0;
    AllData::FirmwareChunkIndex = 0;
    AllData::FirmwareBytesSent = 0;
    AllData::UpgradeActive = false;
}
