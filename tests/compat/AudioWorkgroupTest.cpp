/*
 * Checks that compat::AudioWorkgroup behaves as an empty value. Default, copied and assigned
 * instances compare equal, convert to false, report zero threads and leave a join token
 * unattached. A listener override receives each workgroup passed to it.
 */
#include "compat/AudioWorkgroup.h"

#include <gtest/gtest.h>

namespace
{
struct WorkgroupUser : compat::AudioWorkgroupListener
{
    // Keeps the latest workgroup and counts how many times it was called.
    void audioWorkgroupContextChanged (const compat::AudioWorkgroup& workgroup) override
    {
        received = workgroup;
        ++calls;
    }

    compat::AudioWorkgroup received;
    int calls = 0;
};
} // namespace

TEST (AudioWorkgroup, IsAnEmptyCopyableValueWhoseJoinDoesNothing)
{
    const compat::AudioWorkgroup original;
    compat::AudioWorkgroup copy (original);
    compat::AudioWorkgroup assigned;
    assigned = copy;

    for (const auto* workgroup : std::initializer_list<const compat::AudioWorkgroup*>{&original, &copy, &assigned})
    {
        compat::AudioWorkgroup::WorkgroupToken token;
        workgroup->join (token);
        EXPECT_FALSE (token.isAttached());
        EXPECT_FALSE ((bool) *workgroup);
        EXPECT_EQ (workgroup->getMaxParallelThreadCount(), 0u);
        EXPECT_EQ (*workgroup, original);
    }

    // After erase the workgroup still equals a default one.
    copy.erase();
    EXPECT_EQ (copy, original);
}

TEST (AudioWorkgroup, ListenersReceiveTheWorkgroup)
{
    WorkgroupUser user;
    compat::AudioWorkgroupListener& listener = user;

    listener.audioWorkgroupContextChanged (compat::AudioWorkgroup());
    listener.audioWorkgroupContextChanged (compat::AudioWorkgroup());

    // Both calls reach the override through the base class reference.
    EXPECT_EQ (user.calls, 2);
    EXPECT_FALSE ((bool) user.received);
}
