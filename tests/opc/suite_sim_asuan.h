#pragma once
// A suite of tests sharing one Asuan controller simulator, started with
// `Opcoes::lista()` (a node-opcua server takes long to start); each test
// starts with requests limited to 3 s and channels of `Opcoes::kVidaCanalMs`.
#include "korva_opc.h"
#include "sim_asuan.h"

#include <gtest/gtest.h>

namespace korva::test {

template <typename Opcoes> class SuiteSimAsuan : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_sim = new SimAsuan(Opcoes::lista()); }
    static void TearDownTestSuite() {
        delete s_sim;
        s_sim = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(SetOPCOption("request_timeout_ms", 3000), OPC_OK);
        ASSERT_EQ(SetOPCOption("channel_lifetime_ms", Opcoes::kVidaCanalMs), OPC_OK);
        ASSERT_FALSE(s_sim->url().isEmpty());
    }
    static SimAsuan& sim() { return *s_sim; }

    static inline SimAsuan* s_sim = nullptr;
};

} // namespace korva::test
