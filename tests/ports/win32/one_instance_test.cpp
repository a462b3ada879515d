// The one-copy mutex: named for the user, taken as another copy's only when this user owns
// it, and never stopping the program when something else holds the name.
#include "ports/win32/one_instance.h"

#include <gtest/gtest.h>

#include <string>

namespace orv::w32 {
namespace {

// Builds a name in the Local namespace that holds this process's id, so test runs going on at the
// same time never share a name; `what` keeps each test's object apart.
std::string TestName(const char* what) {
    return "Local\\Orvane.Test." + std::to_string(GetCurrentProcessId()) + "." + what;
}

TEST(OneInstance, TheNameCarriesTheUsersSid) {
    const std::string name = OneInstance::MutexName();
    // rfind at position 0 can only match at the start, so this checks the prefix: the fixed name
    // followed by the user's SID in string form, which begins "S-1-".
    EXPECT_EQ(name.rfind("Local\\Orvane.TrayProgram.S-1-", 0), 0u) << name;
}

TEST(OneInstance, ASecondCopyOfTheSameUserSeesTheFirst) {
    const std::string name = TestName("copies");
    OneInstance first(name);
    EXPECT_FALSE(first.another());
    // Made while `first` still lives, so the name is already held by a mutex this same user owns.
    OneInstance second(name);
    EXPECT_TRUE(second.another());
}

TEST(OneInstance, AnObjectOfAnotherKindUnderTheNameDoesNotStopTheProgram) {
    const std::string name = TestName("squatted");
    // An event, not a mutex, takes the name first, so the mutex cannot be made under it.
    HANDLE squatter = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
    ASSERT_NE(squatter, nullptr);
    OneInstance instance(name);
    EXPECT_FALSE(instance.another());
    CloseHandle(squatter);
}

TEST(OneInstance, AMutexSomeoneElseOwnsDoesNotStopTheProgram) {
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    ASSERT_TRUE(
        AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
    SECURITY_DESCRIPTOR descriptor{};
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    // The owner is set to the Everyone SID, so the mutex under the name is not owned by this user.
    ASSERT_TRUE(SetSecurityDescriptorOwner(&descriptor, everyone, FALSE));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    const std::string name = TestName("foreign");
    HANDLE foreign = CreateMutexA(&attributes, FALSE, name.c_str());
    FreeSid(everyone);
    // The system may refuse to make an object whose owner is not the caller; the test is then
    // skipped, not failed.
    if (foreign == nullptr) GTEST_SKIP() << "the system refuses to make a mutex for another owner";
    OneInstance instance(name);
    EXPECT_FALSE(instance.another());
    CloseHandle(foreign);
}

}  // namespace
}  // namespace orv::w32
