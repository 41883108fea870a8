#pragma once
// The kinds' start-up: every program that reads or makes streets calls RegisterAllKinds once, before the
// first street.

namespace ulitsa {

// Enters every kind's class-level operations (creation, point limits, batches) into the registry.
void RegisterAllKinds();

}  // namespace ulitsa
