#pragma once

// A component that the manager registry finds by its object's tag and stores in its static
// reference of the component's own class.
class RegistryEntry {
public:
    virtual ~RegistryEntry() = default;
    // Stores this component in the registry's reference of its class.
    virtual void BindToRegistry() = 0;
};
