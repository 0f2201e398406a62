/*
 * Takes permission requests from asking to answering on the desktop, where Answer plays the part
 * of the user. Whether a permission counts as granted depends on the stored answer and on whether
 * there is a camera or a location source to use. Answers are kept in Storage, so the test opens a
 * temporary folder first and later reopens the same one to act as a second run.
 */
#include "engine/app/permissions.h"
#include "engine/storage/storage.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Permission, DesktopAnswersAndTheyPersist) {
    testing_support::TempDir dir;
    ASSERT_TRUE(Storage::Open(dir.path()));
    Permission::Reset();
    EXPECT_FALSE(Permission::HasUserAuthorizedPermission(Permission::FineLocation));
    Permission::RequestUserPermission(Permission::FineLocation);
    Permission::RequestUserPermission(Permission::FineLocation);
    Permission::RequestUserPermission(Permission::Camera);
    // Four requests leave two pending: the repeated location request is not queued twice, and this
    // permission is not queued at all.
    Permission::RequestUserPermission("android.permission.SEND_SMS");
    EXPECT_EQ(Permission::PendingRequests(), (std::vector<std::string>{Permission::FineLocation, Permission::Camera}));
    Permission::Answer(Permission::FineLocation, true);
    Permission::Answer(Permission::Camera, true);
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Permission::FineLocation));
    EXPECT_FALSE(Permission::HasUserAuthorizedPermission(Permission::Camera)) << "agreed, but there is no camera";
    Permission::SetCameraAvailable(true);
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Permission::Camera));

    // A later run remembers, and a refusal is not asked again.
    Storage::Close();
    ASSERT_TRUE(Storage::Open(dir.path()));
    Permission::Reset();
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Permission::FineLocation));
    Permission::Answer(Permission::FineLocation, false);
    Permission::RequestUserPermission(Permission::FineLocation);
    EXPECT_TRUE(Permission::PendingRequests().empty());
    Permission::SetLocationSourceConfigured(true);
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Permission::FineLocation)) << "a configured source counts";

    // A fixed answer outranks the configured source that granted the permission just above.
    Permission::UseFixedAnswers(false);
    EXPECT_FALSE(Permission::HasUserAuthorizedPermission(Permission::FineLocation));
    Permission::Reset();
    Storage::Close();
}
