// The requests the ROM makes of the disk and cassette traps, made the same
// way by the media tests: the request block in the monitor page, the trap
// called with a register record, the status and carry read back.
#pragma once

#include <cstdint>

#include "machine/to7_internal.h"

constexpr int32_t REQ_CONTROL = 0x6048;
constexpr int32_t REQ_DRIVE = 0x6049;
constexpr int32_t REQ_TRACK = 0x604B;
constexpr int32_t REQ_SECTOR = 0x604C;
constexpr int32_t REQ_STATUS = 0x604E;
constexpr int32_t REQ_BUFFER = 0x604F;

struct DiskAnswer { int status; bool carry; };

// One sector service with the buffer at `buffer`; the carry starts set for
// every service but the read, to see that each one sets or clears it.
inline DiskAnswer disk_request(DiskService service, int drive, int track, int sector,
                               int32_t buffer = 0xA000)
{
    *to7_ram_at(REQ_DRIVE) = uint8_t(drive);
    *to7_ram_at(REQ_TRACK) = uint8_t(track);
    *to7_ram_at(REQ_SECTOR) = uint8_t(sector);
    *to7_ram_at(REQ_BUFFER) = uint8_t(buffer >> 8);
    *to7_ram_at(REQ_BUFFER + 1) = uint8_t(buffer);
    *to7_ram_at(REQ_STATUS) = 0xAA;
    Mc6809Regs regs{};
    regs.cc = service == DISK_SERVICE_READ ? 0x00 : 0x01;
    to7_disk_trap(service, &regs);
    return { *to7_ram_at(REQ_STATUS), bool(regs.cc & MC6809_CC_C) };
}

constexpr int32_t K7_REQ_OP = 0x6029;
constexpr int32_t K7_REQ_STATUS = 0x602A;

// One cassette operation; returns the carry.
inline bool tape_request(int op, Mc6809Regs *regs)
{
    *to7_ram_at(K7_REQ_OP) = uint8_t(op);
    to7_cassette_trap(regs);
    return regs->cc & MC6809_CC_C;
}

// The next byte from the tape, or -1 when the read fails.
inline int tape_read_byte()
{
    Mc6809Regs regs{};
    regs.b = -1;
    return tape_request(2, &regs) ? -1 : regs.b & 0xFF;
}
