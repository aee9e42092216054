// Machine test fixture: loads the ROM set once per process from a scratch
// directory and gives each test a clean machine to boot its program on.
#include "tests/machine/machine_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Gives machine tests a known starting state. A global environment loads the ROM set before the
// tests run; MachineTest::SetUp() then clears the shared machine, and boot() assembles a program
// into the ROM and cold-resets, after which step_to(), pc() and sym() follow it by address or
// label. run_in_child() forks, so a body can change the process's globals without altering the
// parent's, and its report comes back through a pipe.
std::string run_in_child(const std::function<std::string()> &body)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "pipe failed";
    // fork() copies pending stdio buffers, so text left in them could be printed by both
    // processes.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        std::string report = body();
        ssize_t written = write(channel[1], report.data(), report.size());
        (void)written;
        _exit(0);
    }
    // While the parent holds a write end, read() never reports end of file. Draining the pipe
    // before waitpid() also matters: a child with a report larger than the pipe would block in
    // write() while the parent waited for it.
    close(channel[1]);
    std::string report;
    char chunk[256];
    ssize_t got;
    while ((got = read(channel[0], chunk, sizeof chunk)) > 0)
        report.append(chunk, size_t(got));
    close(channel[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Makes the report non-empty when the child crashed, so a silent death does not pass as
    // "nothing wrong".
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += " (child died)";
    return report;
}

std::vector<uint8_t> cartridge_image(size_t bytes)
{
    std::vector<uint8_t> image(bytes);
    for (size_t i = 0; i < bytes; i++)
        image[i] = uint8_t(0x41 + i % 23);     // never a space
    // Headers overwrite the pattern at each page start: a 20000-byte image gets 0x10 at 0 and 0x11
    // at 16384. A last page of one byte has no room for the space, hence the inner test.
    for (size_t page = 0; page * TO7_CART_PAGE_SIZE < bytes; page++) {
        image[page * TO7_CART_PAGE_SIZE] = uint8_t(0x10 + page);
        if (page * TO7_CART_PAGE_SIZE + 1 < bytes)
            image[page * TO7_CART_PAGE_SIZE + 1] = 0x20;
    }
    return image;
}

// The ROM set every test starts from: any bytes do, each test writes its
// own program over them.
class MachineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        TempDir dir;
        dir.write("cd90-640.rom", std::vector<uint8_t>(2048, 0x12));
        dir.write("to770.rom", std::vector<uint8_t>(6144, 0x12));
        WorkingDir cwd(dir.file(""));
        ASSERT_TRUE(to7_load_roms(TO7_ROMS_WITH_DISK)) << to7_error_text;
    }
};

// The initialiser registers the environment before main() runs. GoogleTest takes ownership of the
// object, so it must not be deleted here.
[[maybe_unused]] static ::testing::Environment *const machine_environment =
    ::testing::AddGlobalTestEnvironment(new MachineEnvironment);

static uint16_t test_rgb565(uint8_t r, uint8_t g, uint8_t b)
{
    // Keeps the top 5, 6 and 5 bits: (255, 128, 0) gives 0xF800 | 0x0400 = 0xFC00.
    return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

void MachineTest::SetUp()
{
    ASSERT_TRUE(to7_mem.rom_loaded);
    mc6809_init(&TO7_BUS);
    frame_target = 0;
    for (uint8_t *bank : to7_mem.ram)
        std::memset(bank, 0, TO7_RAM_BANK_SIZE);
    // Taken by reference so that the slot itself becomes null; otherwise the next SetUp() would
    // free the page twice.
    for (uint8_t *&page : to7_mem.cart) {
        std::free(page);
        page = nullptr;
    }
    to7_mem.cart_pages = 0;
    std::memset(to7_frame_buffer, 0, sizeof to7_frame_buffer);
    joystick_player = 0;
    to7_release_all_inputs();
    std::memset(to7_sound_buffer, 0, sizeof to7_sound_buffer);
    to7_sound_index = 0;
    to7_sound_level = 0;
    to7_set_rgb_mapper(test_rgb565);
    to7_build_palette();
}

void MachineTest::boot(const std::string &source)
{
    program_ = asm6809_assemble("        ORG $E800\n" + source + "\n        ORG $FFFE\n        FDB START\n");
    std::string errors;
    for (const std::string &e : program_.errors)
        errors += e + "\n";
    ASSERT_TRUE(program_.ok) << errors << source;
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(asm6809_image(program_, 0xE000, TO7_ROM_SIZE, 0x12, image, error)) << error;
    // The 6809 fetches its start address from 0xFFFE at reset, so the program must be in place
    // before the cold reset.
    std::memcpy(to7_mem.rom, image.data(), TO7_ROM_SIZE);
    to7_cold_reset();
}

int32_t MachineTest::sym(const std::string &name) const
{
    auto found = program_.symbols.find(name);
    EXPECT_NE(found, program_.symbols.end()) << "no symbol " << name;
    // EXPECT_NE lets the test go on. pc() stays within 0 to 0xFFFF, so step_to() can never match
    // -1 and returns false after its full count of steps.
    return found == program_.symbols.end() ? -1 : found->second;
}

int32_t MachineTest::pc() const
{
    Mc6809Regs regs;
    mc6809_get_regs(&regs);
    return regs.pc & 0xFFFF;
}

bool MachineTest::step_to(int32_t address, int max_steps)
{
    // The address is tested before each instruction, so a program already there runs nothing; the
    // final test covers the last instruction.
    for (int i = 0; i < max_steps; i++) {
        if (pc() == address)
            return true;
        mc6809_run_instructions(1);
    }
    return pc() == address;
}

void write_system_rom(const TempDir &dir, const std::string &source, AsmResult *program)
{
    AsmResult result = asm6809_assemble("        ORG $E800\n" + source + "        ORG $FFFE\n        FDB START\n");
    ASSERT_TRUE(result.ok);
    std::vector<uint8_t> image;
    std::string error;
    // 0xE800 + 6144 is 0x10000, so the image ends exactly with the two bytes of the reset vector.
    ASSERT_TRUE(asm6809_image(result, 0xE800, 6144, 0x12, image, error)) << error;
    dir.write("to770.rom", image);
    if (program)
        *program = result;
}
