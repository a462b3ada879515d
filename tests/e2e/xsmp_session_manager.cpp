// A minimal X session manager for the end-to-end tests: it listens for XSMP clients, prints
// its SESSION_MANAGER address and every client event on stdout, and on a line read from
// stdin asks each registered client to "save" (a checkpoint: the session goes on) or to
// "end" (save for shutdown, then die), as a desktop's session manager does.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One entry per accepted ICE connection. `ice` is set at accept time, and `sms` is set once the
// client sets up the SM protocol. `registered` is set after RegisterClient, and `ending` records
// whether the last command was "end". OnClose and a lost connection set both pointers back to
// null.
struct Client {
    SmsConn sms = nullptr;
    IceConn ice = nullptr;
    bool registered = false;
    bool ending = false;
};

// Entries are appended and never removed or deleted. A closed client stays in the list with null
// pointers, and both loops in main skip it.
std::vector<Client*> g_clients;

// The flush lets a test reading stdout through a pipe see each event as soon as it happens.
void Say(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
}

Status OnRegister(SmsConn sms, SmPointer data, char* previousId) {
    auto* client = static_cast<Client*>(data);
    // A client resuming a session gets its previous id back. Otherwise SMlib generates a new one.
    char* id = previousId != nullptr ? previousId : SmsGenerateClientID(sms);
    SmsRegisterClientReply(sms, id);
    client->registered = true;
    Say("registered");
    return 1;
}
// Interaction is granted at once, with no queue of waiting clients.
void OnInteractRequest(SmsConn sms, SmPointer, int) {
    SmsInteract(sms);
}
void OnInteractDone(SmsConn, SmPointer, Bool) {}
void OnSaveRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
// Phase 2 is granted immediately.
void OnPhase2Request(SmsConn sms, SmPointer) {
    SmsSaveYourselfPhase2(sms);
}
// For "end", the client is told to die once its save is done. For "save", SaveComplete ends the
// checkpoint and the client carries on.
void OnSaveDone(SmsConn sms, SmPointer data, Bool success) {
    auto* client = static_cast<Client*>(data);
    Say(success ? "save done" : "save failed");
    if (client->ending) {
        SmsDie(sms);
        Say("die sent");
    } else {
        SmsSaveComplete(sms);
    }
}
// Tears down the SM connection, then the ICE connection, without shutdown negotiation. Nulling
// both fields removes the client from the next poll set and from the command loop.
void OnClose(SmsConn sms, SmPointer data, int count, char** reasons) {
    auto* client = static_cast<Client*>(data);
    SmFreeReasons(count, reasons);
    Say("closed");
    IceConn ice = SmsGetIceConnection(sms);
    SmsCleanUp(sms);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    client->sms = nullptr;
    client->ice = nullptr;
}
// Frees what it receives and stores nothing.
void OnSetProperties(SmsConn, SmPointer, int count, SmProp** props) {
    for (int k = 0; k < count; ++k) SmFreeProperty(props[k]);
    std::free(props);
}
void OnDeleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int k = 0; k < count; ++k) std::free(names[k]);
    std::free(names);
}
// Answers with no properties, since none are ever stored.
void OnGetProperties(SmsConn sms, SmPointer) {
    SmsReturnProperties(sms, 0, nullptr);
}

// The accept loop in main may already hold a bare Client for this ICE connection. It is reused so
// that the connection is not watched twice.
Status OnNewClient(SmsConn sms, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    // The connection was accepted (and is watched) before its SM protocol was set up.
    Client* client = nullptr;
    for (Client* known : g_clients) {
        if (known->ice == SmsGetIceConnection(sms)) client = known;
    }
    if (client == nullptr) {
        client = new Client;
        client->ice = SmsGetIceConnection(sms);
        g_clients.push_back(client);
    }
    client->sms = sms;
    *mask = 0x3ff;
    // Each callback gets the Client as its data, so the handlers above can reach its state.
    callbacks->register_client = {OnRegister, client};
    callbacks->interact_request = {OnInteractRequest, client};
    callbacks->interact_done = {OnInteractDone, client};
    callbacks->save_yourself_request = {OnSaveRequest, client};
    callbacks->save_yourself_phase2_request = {OnPhase2Request, client};
    callbacks->save_yourself_done = {OnSaveDone, client};
    callbacks->close_connection = {OnClose, client};
    callbacks->set_properties = {OnSetProperties, client};
    callbacks->delete_properties = {OnDeleteProperties, client};
    callbacks->get_properties = {OnGetProperties, client};
    return 1;
}

Bool AnyHost(char*) {
    return True;  // a private test session: local clients need no authentication
}

}  // namespace

int main() {
    char error[256] = "";
    // The same AnyHost check is installed here for the SM protocol and below on every listener.
    if (!SmsInitialize("orvane-test", "1", OnNewClient, nullptr, AnyHost, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int k = 0; k < count; ++k) IceSetHostBasedAuthProc(listeners[k], AnyHost);
    // The printed list is the value a client needs in SESSION_MANAGER to connect here.
    char* address = IceComposeNetworkIdList(count, listeners);
    std::printf("SESSION_MANAGER=%s\n", address);
    std::fflush(stdout);

    std::string input;
    for (;;) {
        // The poll set is rebuilt on each pass because clients come and go. It holds stdin first,
        // then the listeners, then the watched clients, and the revents indexing below relies on
        // that order.
        std::vector<pollfd> fds{{0, POLLIN, 0}};
        for (int k = 0; k < count; ++k) {
            fds.push_back({IceGetListenConnectionNumber(listeners[k]), POLLIN, 0});
        }
        // Snapshot of the client behind each trailing descriptor. The accept loop may append to
        // g_clients before those descriptors are handled.
        std::vector<Client*> watched;
        for (Client* client : g_clients) {
            if (client->ice == nullptr) continue;
            fds.push_back({IceConnectionNumber(client->ice), POLLIN, 0});
            watched.push_back(client);
        }
        // A failed poll, such as one interrupted by a signal, is simply retried.
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents != 0) {
            char buffer[256];
            const ssize_t n = ::read(0, buffer, sizeof buffer);
            if (n <= 0) return 0;  // the test is over
            input.append(buffer, static_cast<std::size_t>(n));
            // Splits complete lines out of the buffer and keeps any partial line for the next
            // read. For example, reads of "sa" and then "ve\nend\n" give the commands "save" and
            // "end".
            for (std::size_t end; (end = input.find('\n')) != std::string::npos;) {
                const std::string command = input.substr(0, end);
                input.erase(0, end + 1);
                for (Client* client : g_clients) {
                    if (client->sms == nullptr || !client->registered) continue;
                    // Any line other than "end", an empty one included, asks for a checkpoint.
                    // Only registered clients with a live SM connection are asked.
                    client->ending = command == "end";
                    SmsSaveYourself(client->sms, SmSaveBoth, client->ending, SmInteractStyleNone,
                                    False);
                    Say(client->ending ? "end asked" : "save asked");
                }
            }
        }
        for (int k = 0; k < count; ++k) {
            if (fds[1 + k].revents == 0) continue;
            IceAcceptStatus status;
            IceConn ice = IceAcceptConnection(listeners[k], &status);
            if (ice == nullptr) continue;
            // Finish the connection set-up; the client's protocol set-up follows as messages.
            IceConnectStatus state;
            // Processes messages until the connection set-up leaves the pending state.
            while ((state = IceConnectionStatus(ice)) == IceConnectPending) {
                if (IceProcessMessages(ice, nullptr, nullptr) == IceProcessMessagesIOError) break;
            }
            // A refused set-up or an I/O error closes the connection at once.
            if (state != IceConnectAccepted) {
                IceSetShutdownNegotiation(ice, False);
                IceCloseConnection(ice);
                continue;
            }
            // Until the SM protocol is set up there is no Client; watch it as a bare one.
            bool known = false;
            // The pump above may already have created this connection's Client through
            // OnNewClient.
            for (Client* client : g_clients) known = known || client->ice == ice;
            if (!known) g_clients.push_back(new Client{nullptr, ice, false, false});
        }
        for (std::size_t k = 0; k < watched.size(); ++k) {
            // Client descriptors start after stdin and the `count` listeners.
            if (fds[1 + count + k].revents == 0) continue;
            Client* client = watched[k];
            if (client->ice == nullptr) continue;
            // A lost connection gets the same teardown as OnClose, but without printing "closed".
            if (IceProcessMessages(client->ice, nullptr, nullptr) == IceProcessMessagesIOError) {
                Say("connection lost");
                if (client->sms != nullptr) SmsCleanUp(client->sms);
                IceSetShutdownNegotiation(client->ice, False);
                IceCloseConnection(client->ice);
                client->ice = nullptr;
                client->sms = nullptr;
            }
        }
    }
}
