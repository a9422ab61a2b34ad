#pragma once
// How the player signed in: with the device account (the login scene's play button) or
// with Facebook (its Facebook button).
enum LoginMode { LOGIN_DEVICE = 0, LOGIN_FACEBOOK = 1 };
