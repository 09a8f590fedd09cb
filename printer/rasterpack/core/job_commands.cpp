// Job, page and paper packets of a print job.
#include "printer/rasterpack/core/commands.h"
#include "printer/rasterpack/core/device_tables.h"
#include "printer/rasterpack/core/output_paths.h"
#include "printer/rasterpack/core/swath_geometry.h"
#include "shared/command_packet.h"
#include "shared/debug_print.h"

namespace rasterpack {
namespace {

// Builds the packets that open and close a job and that load and eject paper, and sends them
// through WriteToMon. Each function fills a single packet and passes on the result of the write,
// where 0 means failure. The opening and paper packets read the swath state, which must exist by
// then, while the two closing packets carry no data from it.
int Send(DVDATAREC* record, const cmdpkt::CommandPacket& packet) {
  return WriteToMon(record, packet.bytes, sizeof packet.bytes);
}

}  // namespace

int BeginPrintJob(DVDATAREC* record) {
  const SwathState* s = record->pSwathState;
  std::uint8_t resClass = tables::ResolutionClass(s->bResolution);
  std::uint8_t paper = record->bPaper < 28 ? 0 : 2;
  // kHeadNone is excluded by name, so an unknown head sends 0.
  std::uint8_t photo = (s->bPrintHead >= kHeadPhoto && s->bPrintHead != kHeadNone) ? 1 : 0;
  return Send(record, cmdpkt::MakePacket(cmdpkt::CMD_BEGIN_JOB, resClass, paper, photo));
}

int PaperLoad(DVDATAREC* record) {
  const SwathState* s = record->pSwathState;
  // The table packs two packet bytes into one value: 0x1234 would go out as 0x12, then 0x34.
  std::uint16_t b56 = tables::PaperLoadBytes(record->bMedia, s->bResolution, record->bPaper);
  return Send(record, cmdpkt::MakePacket(cmdpkt::CMD_PAPER_LOAD, 0x10, 0x00, 0x00, static_cast<std::uint8_t>(b56 >> 8),
                                         static_cast<std::uint8_t>(b56)));
}

int PaperEject(DVDATAREC* record) {
  const SwathState* s = record->pSwathState;
  std::uint8_t b5 = tables::PaperEjectByte(record->bMedia, s->bResolution);
  return Send(record, cmdpkt::MakePacket(cmdpkt::CMD_PAPER_EJECT, 0x10, 0x41, 0xA0, b5, 0x00));
}

int SendCartridgeHome(DVDATAREC* record) {
  if (!Send(record, cmdpkt::MakePacket(cmdpkt::CMD_CARTRIDGE_HOME))) {
    dbg::DebugPrint("CPGMarmot::SendCartridgeHome: WriteToMon fail\n");
    return 0;
  }
  return 1;
}

int EndPrintJob(DVDATAREC* record) {
  if (!Send(record, cmdpkt::MakePacket(cmdpkt::CMD_END_JOB))) {
    dbg::DebugPrint("CPGMarmot::EndPrintJob: WriteToMon fail\n");
    return 0;
  }
  return 1;
}

}  // namespace rasterpack
