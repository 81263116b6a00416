#pragma once
// PrefsFixture with the phone facilities replaced by fakes a test scripts.
#include "PrefsFixture.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/services/Services.h"

class SaveFixture : public PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        fakes = engine::Services::InstallFakes();
    }
    void TearDown() override {
        engine::Services::Reset();
        PrefsFixture::TearDown();
    }
    // Signs the fake account in as `id`.
    void SignIn(const std::string& id) {
        fakes.signIn->id = id;
        fakes.signIn->Authenticate(nullptr);
        engine::MainThreadQueue::Drain();
        ASSERT_TRUE(fakes.signIn->IsAuthenticated());
    }
    engine::FakeServices fakes;
};
