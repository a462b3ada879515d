// The probe's entry: the test cases, or with --hold-lock the lock-holding program the
// cases start (see lock_holder.h), or with --user-program the program as a desktop user
// runs it (see user_program.h).
#include <gtest/gtest.h>

#include <cstring>

#include "tests/vm/lock_holder.h"
#include "tests/vm/user_program.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--hold-lock") == 0) {
        return orv::vm::RunLockHolder(argv[2]);
    }
    if (argc == 2 && std::strcmp(argv[1], "--user-program") == 0) {
        return orv::vm::RunUserProgram();
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
