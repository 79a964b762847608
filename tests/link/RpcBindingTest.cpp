// CRpcBinding: which transport, address and endpoint a binding gets, and that
// the process-wide slot never keeps a freed handle.
#include <gtest/gtest.h>

#include <string>

#include "link/RpcBinding.h"
#include "tests/link/JobTestSupport.h"

namespace {

std::string StringOf(RPC_BINDING_HANDLE handle) {
    RPC_CSTR text = nullptr;
    if (RpcBindingToStringBindingA(handle, &text) != RPC_S_OK) return "?";
    std::string s = reinterpret_cast<char*>(text);
    RpcStringFreeA(&text);
    return s;
}

TEST(RpcBinding, TakesTheLocalTransportForThisComputerOnly) {
    std::string me = ComputerName();
    std::string other = OtherCaseComputerName();
    ASSERT_FALSE(me.empty());
    const std::string kPipe = "[\\\\pipe\\\\VESKA_PM_RPCV2_02]";
    struct {
        const char* pszAddress;
        const char* pszProtocol;
        const char* pszEndpoint;
        std::string strBinding;
    } const kCases[] = {
        {nullptr, "ncacn_np", "\\pipe\\other", "ncalrpc:"},
        {".", "ncacn_np", nullptr, "ncalrpc:"},
        {".anything", nullptr, nullptr, "ncalrpc:"},
        {me.c_str(), "ncacn_np", "\\pipe\\other", "ncalrpc:"},
        {"srv", nullptr, nullptr, "ncacn_np:srv" + kPipe},
        {"srv", "ncacn_np", "\\pipe\\other", "ncacn_np:srv[\\\\pipe\\\\other]"},
        {"srv", "ncacn_ip_tcp", "5000", "ncacn_ip_tcp:srv[5000]"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszAddress ? c.pszAddress : "(null)");
        CRpcBinding binding;
        RPC_BINDING_HANDLE slot = nullptr;
        ASSERT_EQ(1, binding.Bind(&slot, c.pszAddress, c.pszProtocol, c.pszEndpoint));
        EXPECT_EQ(0u, GetLastError());
        EXPECT_EQ(binding.GetHandle(), slot);
        EXPECT_EQ(c.strBinding, StringOf(binding.GetHandle()));
    }
    if (other != me) {
        // The computer's name in another case is another name to the binding.
        CRpcBinding binding;
        ASSERT_EQ(1, binding.Bind(nullptr, other.c_str(), "ncacn_np", nullptr));
        EXPECT_EQ("ncacn_np:" + other + kPipe, StringOf(binding.GetHandle()));
    }
    EXPECT_STREQ(me.c_str(), CRpcBinding::GetCachedComputerName());
}

TEST(RpcBinding, TakesEmptyTextsForNone) {
    // An empty protocol sequence reaching the run time would make the next
    // binding of this process fault (seen under Wine): it must not get there.
    CRpcBinding empty;
    ASSERT_EQ(1, empty.Bind(nullptr, "srv", "", ""));
    EXPECT_EQ("ncacn_np:srv[\\\\pipe\\\\VESKA_PM_RPCV2_02]", StringOf(empty.GetHandle()));
    CRpcBinding next;
    ASSERT_EQ(1, next.Bind(nullptr, "srv", "ncacn_ip_tcp", "5000"));
    EXPECT_EQ("ncacn_ip_tcp:srv[5000]", StringOf(next.GetHandle()));
}

TEST(RpcBinding, UnbindClearsTheSlotThatHoldsItsHandle) {
    RPC_BINDING_HANDLE slot = nullptr;
    {
        CRpcBinding binding;
        ASSERT_EQ(1, binding.Bind(&slot, "srv", nullptr, nullptr));
        ASSERT_NE(nullptr, slot);
        EXPECT_EQ(1, binding.Unbind());
        EXPECT_EQ(nullptr, slot);
        EXPECT_EQ(nullptr, binding.GetHandle());
        EXPECT_EQ(1, binding.Unbind());
    }
    // A slot that another binding took over in between is left to that one.
    CRpcBinding first, second;
    ASSERT_EQ(1, first.Bind(&slot, "srv1", nullptr, nullptr));
    ASSERT_EQ(1, second.Bind(&slot, "srv2", nullptr, nullptr));
    EXPECT_EQ(1, first.Unbind());
    EXPECT_EQ(second.GetHandle(), slot);
    // A second Bind replaces the handle; the destructor frees it and clears the slot.
    {
        CRpcBinding again;
        ASSERT_EQ(1, again.Bind(&slot, "srv3", nullptr, nullptr));
        ASSERT_EQ(1, again.Bind(&slot, "srv4", nullptr, nullptr));
        EXPECT_EQ("ncacn_np:srv4[\\\\pipe\\\\VESKA_PM_RPCV2_02]", StringOf(slot));
    }
    EXPECT_EQ(nullptr, slot);
}

}  // namespace
