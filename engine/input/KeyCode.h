/*
 * Defines the keys once, as a macro list that is expanded with different KEY macros: here into the
 * enum, in KeyCode.cpp into the table of names. A key added to the list therefore gets its value
 * and its spellings together. The order of the list matters, because the values follow from it.
 */
#pragma once
#include <string_view>

// Every key the game can ask for, with its name as scripts and Input::GetKey(name) spell it.
#define TD_KEY_CODES(KEY)                                                                                        \
    KEY(A, "a") KEY(B, "b") KEY(C, "c") KEY(D, "d") KEY(E, "e") KEY(F, "f") KEY(G, "g") KEY(H, "h") KEY(I, "i")  \
    KEY(J, "j") KEY(K, "k") KEY(L, "l") KEY(M, "m") KEY(N, "n") KEY(O, "o") KEY(P, "p") KEY(Q, "q") KEY(R, "r")  \
    KEY(S, "s") KEY(T, "t") KEY(U, "u") KEY(V, "v") KEY(W, "w") KEY(X, "x") KEY(Y, "y") KEY(Z, "z")              \
    KEY(Alpha0, "0") KEY(Alpha1, "1") KEY(Alpha2, "2") KEY(Alpha3, "3") KEY(Alpha4, "4")                         \
    KEY(Alpha5, "5") KEY(Alpha6, "6") KEY(Alpha7, "7") KEY(Alpha8, "8") KEY(Alpha9, "9")                         \
    KEY(Keypad0, "[0]") KEY(Keypad1, "[1]") KEY(Keypad2, "[2]") KEY(Keypad3, "[3]") KEY(Keypad4, "[4]")          \
    KEY(Keypad5, "[5]") KEY(Keypad6, "[6]") KEY(Keypad7, "[7]") KEY(Keypad8, "[8]") KEY(Keypad9, "[9]")          \
    KEY(KeypadPlus, "[+]") KEY(KeypadMinus, "[-]") KEY(KeypadMultiply, "[*]") KEY(KeypadDivide, "[/]")           \
    KEY(KeypadPeriod, "[.]") KEY(KeypadEnter, "enter")                                                           \
    KEY(Space, "space") KEY(Escape, "escape") KEY(Return, "return") KEY(Backspace, "backspace")                  \
    KEY(Tab, "tab") KEY(Delete, "delete") KEY(Insert, "insert") KEY(Home, "home") KEY(End, "end")                \
    KEY(PageUp, "page up") KEY(PageDown, "page down")                                                            \
    KEY(UpArrow, "up") KEY(DownArrow, "down") KEY(LeftArrow, "left") KEY(RightArrow, "right")                    \
    KEY(Plus, "+") KEY(Minus, "-") KEY(Equals, "=")                                                              \
    KEY(LeftShift, "left shift") KEY(RightShift, "right shift") KEY(LeftControl, "left ctrl")                    \
    KEY(RightControl, "right ctrl") KEY(LeftAlt, "left alt") KEY(RightAlt, "right alt")                          \
    KEY(F1, "f1") KEY(F2, "f2") KEY(F3, "f3") KEY(F4, "f4") KEY(F5, "f5") KEY(F6, "f6")                          \
    KEY(F7, "f7") KEY(F8, "f8") KEY(F9, "f9") KEY(F10, "f10") KEY(F11, "f11") KEY(F12, "f12")

// Values run without gaps: None is 0, A is 1, Z is 26 and Alpha0 is 27. Count is one past the last
// key, and InputState uses it as the size of its key array. The SDL translation adds offsets to A,
// Alpha0 and F1, so the letters, the digits and the function keys must each stay together and in
// ascending order.
enum class KeyCode {
    None,
// The spelling is dropped here; only the identifier becomes an enumerator.
#define TD_KEY_ENUM(code, name) code,
    TD_KEY_CODES(TD_KEY_ENUM)
#undef TD_KEY_ENUM
    Count
};

// The key's name ("a", "[1]", "left shift"); "none" for KeyCode::None.
std::string_view KeyName(KeyCode key);
// The key of a name, matched without regard to case, by its name ("space", "[1]") or its
// code ("Space", "Keypad1"); KeyCode::None when nothing matches.
KeyCode KeyFromName(std::string_view name);
