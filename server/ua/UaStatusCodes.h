#pragma once
// The OPC UA status codes the service writes into its variables.
#include <cstdint>

namespace k2200::service::UaStatus {
constexpr uint32_t Good = 0;
constexpr uint32_t GoodNoData = 0x00A50000;
constexpr uint32_t BadSensorFailure = 0x808C0000;
// A value taken before what it averages over has filled.
constexpr uint32_t UncertainInitialValue = 0x40920000;
constexpr uint32_t BadWaitingForInitialData = 0x80320000;
constexpr uint32_t BadNoCommunication = 0x80310000;
// The engine's Vexel project is not the one the service published.
constexpr uint32_t BadConfigurationError = 0x80890000;
} // namespace k2200::service::UaStatus
