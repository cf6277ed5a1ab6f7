#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace skRTB {

/// The receiving end of connections, which end when it does.
class SignalClient {
public:
    SignalClient() = default;
    SignalClient(const SignalClient&) = delete;
    SignalClient& operator=(const SignalClient&) = delete;

private:
    template <class... Args>
    friend class Signal;

    std::shared_ptr<const void> mAlive = std::make_shared<char>();
};

/// Tells clients of an event, on the thread that sends it. Not thread-safe.
template <class... Args>
class Signal {
public:
    void connect(const SignalClient& client, std::function<void(Args...)> handler) {
        std::erase_if(mConnections, [](const Connection& connection) { return connection.client.expired(); });
        mConnections.push_back({client.mAlive, std::move(handler)});
    }

    /// A handler may delete any client, or the signal itself.
    void send(Args... args) const {
        const std::vector<Connection> connections = mConnections;
        for (const Connection& connection : connections)
            if (!connection.client.expired()) connection.handler(args...);
    }

private:
    struct Connection {
        std::weak_ptr<const void> client;
        std::function<void(Args...)> handler;
    };

    std::vector<Connection> mConnections;
};

}  // namespace skRTB
