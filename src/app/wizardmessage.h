#pragma once

// The private messages that pages, the thumbnail list and the editors post
// to the wizard. Each is a Qt event whose type is the user-event base plus
// the message number, carrying one parameter; posted events are handled in
// order after the sender's own event.

#include <QEvent>

inline constexpr int WM_QL_EXPAND_STATE = 2024;
inline constexpr int WM_QL_LIST_EXPAND_STATE = 2025;
inline constexpr int WM_QL_THUMB_READY = 2026;
inline constexpr int WM_QL_EXPAND_DONE = 2027;
inline constexpr int WM_QL_FOLDER_CHANGING = 2029;
inline constexpr int WM_QL_ITEM_OPEN = 2030;
inline constexpr int WM_QL_KEY_COMMAND = 2031;

// Codes of WM_QL_KEY_COMMAND.
inline constexpr int QL_KEY_HELP = 2;
inline constexpr int QL_KEY_SELECT_ALL = 3;
inline constexpr int QL_KEY_BACK = 4;
inline constexpr int QL_KEY_NEXT = 5;

class WizardMessage : public QEvent {
public:
    WizardMessage(int message, int param);

    int message() const { return m_message; }
    int param() const { return m_param; }

    // The event type of a message number.
    static QEvent::Type eventType(int message);

    // Posts a message to the wizard; nothing happens while no wizard is
    // open.
    static void post(int message, int param = 0);
    // The wizard names itself as the receiver while it lives.
    static void setReceiver(QObject* wizard);

private:
    int m_message;
    int m_param;
};
