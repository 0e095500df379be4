#pragma once
// capture_v --set-login: the operator sets the login account from a terminal.

// Asks for the account name and the new password twice (without echo on a terminal), stores
// them in tavrosin.ini and returns the exit code.
int set_login_from_terminal();
