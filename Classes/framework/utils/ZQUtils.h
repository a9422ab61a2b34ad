#pragma once
// The framework's static utilities: paths, files and texts, geometry and node search, the click
// debounce and the utility timer, sound, and the bridge to the Java shell with the platform
// services built on it. Everything runs on the main thread and keeps its state in statics.
//
// Texts taken as const char* may be null; a null text reads as the empty text.
#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {
class FiniteTimeAction;
class Image;
class Node;
class RenderTexture;
class Scene;
class Texture2D;
class TransitionScene;
}  // namespace engine

// Design-to-pixel conversion of x and y: the viewport offset added once (0), not at all (1) or
// twice (2).
enum ZQAlignment : int { ZQAlignmentDefault = 0, ZQAlignmentNoOffset = 1, ZQAlignmentDoubleOffset = 2 };

// Interstitial placements.
enum ZQChartboostLocation : int { ZQChartboostLocationStartup = 1, ZQChartboostLocationResume = 2 };

// Android permissions, numbered as the Java shell numbers them.
enum AndroidPermission : int { AndroidPermissionWriteExternalStorage = 4 };

// The Java shell's answer entry: (value, data, action), on the main thread.
extern "C" void Java_zq_utils_ZQUtils_cppcallback(int value, const char* data, int action);

class ZQUtils {
public:
    ZQUtils() = delete;

    // Receives the shell's answer to a callback action: (value, data).
    using ActionCallback = std::function<void(int, const char*)>;
    using Job = std::function<void(float)>;

    // ---------------------------------------------------------------- Java bridge
    // Calls the shell's "cpp_actionvoid" with the action code and text. Nothing is sent when
    // the shell lacks the method.
    static void callaction_void(int action, const char* text);
    // Stores callback as the handler of the shell's answers (an empty one empties the slot),
    // remembers action as the last callback action and calls "cpp_actionvoid_callback". The
    // handler of a purchase (11) or restore (37) is also kept apart until the next purchase or
    // restore call, so that a message box shown meanwhile cannot take its answer.
    static void callaction_void_callback(int action, int tag, const char* text, const ActionCallback& callback);
    // Calls "cpp_action_retstring" and returns its answer; "" when the method is missing.
    static std::string callaction_retstr(int action, const char* text);
    // Acts on the last received answer's action; false when the answer goes to the handler.
    static bool handleActionCallback();
    static void clearActionCallback();
    static int getLastActionCallbackType();
    // Drops the purchase and restore handler, and the general handler too when the last
    // callback action is a purchase or a restore.
    static void clearIAPActionCallback();

    // ---------------------------------------------------------------- timer and start-up
    // Runs job once on the main thread, delay seconds from now, on the utility timer.
    static void delayExecute(float delay, const Job& job);
    // Once at launch: the utility timer, the first-run flags, pending purchases finished.
    static void start();
    static bool isFirstRunAfterInstall();
    static bool isInstallRun();
    static bool isUseNewAndroidAdRule();
    static void setOstrelNativeAndroidVersion(int version);
    static int getSystemUptime();
    static void onAppResume(bool);
    // Replaces the running scene, through a fade of that duration when it is not 0.
    static void showScene(engine::Scene* scene, float duration);
    static void showScene(engine::TransitionScene* transition);

    // ---------------------------------------------------------------- clicks and clocks
    // Accepts a click when more than ms milliseconds passed since the last accepted click with
    // the same key (the first click of a key is accepted); a refused click does not extend the
    // quiet time. Measured on the monotonic clock, so setting the device time cannot block a
    // button.
    static bool canClick(const char* key, long ms);
    // Wall-clock time in milliseconds since the epoch, for dates and stamps (never durations).
    static long long millisecond();

    // ---------------------------------------------------------------- paths and files
    // The writable folder, ending in "/". With a non-empty sub (relative folders joined by
    // "/"), the sub-folder below it, created level by level when missing, also ending in "/".
    // A sub that could leave the writable folder (an absolute path, a ".." level, an empty
    // level) is refused with a logged error: the writable folder itself is returned.
    static std::string getWritableFolderPath(const char* sub = nullptr);
    static std::string getCachesFolderPath(const char* sub = nullptr);
    // True when path is relative, has no empty level and no ".." level, so that joined to a
    // folder it stays inside that folder. A trailing "/" is allowed; the empty text is not.
    static bool isSafeRelativePath(const std::string& path);
    // True when name is one file name that can be joined to a folder: not empty, no "/",
    // neither "." nor "..".
    static bool isSafeFileName(const std::string& name);

    // Whether the engine's file utilities find the file (search paths included).
    static bool fileExists(const char* file);
    // Removes the file; 0 on success, as the C library's remove.
    static int deleteFile(const char* path);
    // Copies every byte of from into to (truncated first). When from cannot be opened, to is
    // left untouched and false is returned.
    static bool copyFile(const char* from, const char* to);
    // Appends the full paths (folder "/" name) of the files of folder whose names end with
    // suffix. Folders inside the application's storage (the writable folder, or
    // "/data/data/") are read here, skipping hidden names and sub-folders; any other folder is
    // listed by the Java shell. order 1 sorts the whole list ascending, 2 descending, any other
    // order keeps it as found.
    static void getFolderFiles(const char* folder, std::vector<std::string>& out, const char* suffix, int order);

    // The text up to and including the last "/", or "".
    static std::string getFilePath(const char* path);
    // The text after the last "/", or the whole text.
    static std::string getFileName(const char* path);
    // The name between the last "/" and the last "." read as a decimal number; -1 when the
    // path has no "/" or no ".".
    static int getFileNameNo(const char* path);
    // Removes a resolution or state suffix standing before the extension: img/btn_hd.png
    // without "_hd" is img/btn.png. Unchanged when the suffix is not in the file name.
    static std::string removeFileSuffix(const char* file, const char* suffix);
    // Puts suffix and extra before the extension, replacing an existing suffix:
    // img/btn_hd.png with "_hd" and "_2" is img/btn_hd_2.png.
    static std::string addFileSuffix(const char* file, const char* suffix, const char* extra = "");
    static std::string addFileSuffix(const char* file, const char* suffix, int extra);

    // ---------------------------------------------------------------- numbered names
    // Numbers are written with digits 0 to 9 as zero-padded to that many digits, and with 10
    // or more digits padded with leading spaces to that width.
    // count names: prefix, first + i padded, ".png".
    static std::vector<std::string> createFileList(const char* prefix, int count, int first, int digits);
    // prefix, number padded, extension (".png" when null).
    static std::string createFileName(const char* prefix, int number, int digits, const char* extension = nullptr);
    // prefix, a padded, "-", b padded, ".png".
    static std::string createFileNameSuffix(const char* prefix, int a, int b, int digits);
    static void stringAddInt(std::string& text, int number, int digits);
    static std::string stringAddInt(const char* text, int number, int digits);

    // ---------------------------------------------------------------- dates (wall clock)
    static std::string getSystemYMDHMS();  // local time "%Y%m%d%H%M%S"
    static std::string getSystemYMD();     // local time "%Y%m%d"

    // ---------------------------------------------------------------- texts
    static bool equals(const std::string& a, const char* b);
    static bool equals(const char* a, const char* b);
    // An empty prefix or suffix matches.
    static bool startWith(const std::string& text, const char* prefix);
    static bool startWith(const char* text, const char* prefix);
    static bool endWith(const std::string& text, const char* suffix);
    static bool endWith(const char* text, const char* suffix);
    // Replaces the first occurrence; true when there was one. An empty from matches nothing.
    static bool replace(std::string& text, const char* from, const char* to);
    static std::string replace(const char* text, const char* from, const char* to);
    // Replaces every occurrence, searching on after each inserted text (so text made by a
    // replacement is not replaced again). Returns true. An empty from matches nothing.
    static bool replaceAll(std::string& text, const char* from, const char* to);
    static std::string replaceAll(const char* text, const char* from, const char* to);
    // Appends the pieces between runs of the separator characters. A leading separator gives
    // an empty first piece, trailing ones no empty last piece; an empty text one empty piece.
    static void split(const std::string& text, const char* separators, std::vector<std::string>& out);
    static void split(const char* text, const char* separators, std::vector<std::string>& out);

    // ---------------------------------------------------------------- small formats
    // "{x,y}": one opening character, x, ",", y, one closing character. Without a "," x and y
    // are left unchanged.
    static void parsePositionCString(const char* text, float& x, float& y);
    static void parsePositionString(const std::string& text, float& x, float& y);
    // "r|g|b" in decimal, each part modulo 256; black without two "|".
    static engine::Color3B parseColorString(const std::string& text);
    // Appends the integers of a comma-separated list; every field is taken to hold at least
    // one character, so in "1,,2" the second field is ",2" and reads 0.
    static void parseIntString(const char* text, std::vector<int>& out);

    // ---------------------------------------------------------------- angles and point lists
    static float radianToDegree(float radians);  // radians x 57.29578
    static float degreeToRadian(float degrees);  // degrees x 0.017453292
    // atan(dy / dx) of a - b; 0 when dy is 0, pi/2 when dx is 0.
    static float twoPointRadian(const engine::Vec2* a, const engine::Vec2* b);
    // The direction from b to a, counter-clockwise from the positive x axis, in [0, 2 pi);
    // pi for equal points.
    static float twoPointRadianNormal(const engine::Vec2* a, const engine::Vec2* b);
    static float twoPointDegreeNormal(const engine::Vec2& a, const engine::Vec2& b);
    // The angle between two directions given in 0..360 degrees, in 0..180.
    static float subDegree(float a, float b);
    // Scales the rect by f about its centre.
    static void zoomRect(engine::Rect& rect, float f);

    // A point list owns its points.
    static std::vector<engine::Vec2*>* cloneCcpArray(const std::vector<engine::Vec2*>* list);
    static void clearCcpArray(std::vector<engine::Vec2*>* list);
    static void releaseCcpArray(std::vector<engine::Vec2*>* list);
    // Appends points about spacing apart along the cubic bezier p0..p3, from p0 on; p3 itself
    // is not appended. samples steps (at least 2) estimate the curve's length.
    static void getPointVector(std::vector<engine::Vec2>& out, const engine::Vec2& p0, const engine::Vec2& p1,
                               const engine::Vec2& p2, const engine::Vec2& p3, int spacing, int samples);

    // ---------------------------------------------------------------- random numbers
    // Seeds the engine's random source with the wall-clock seconds.
    static void randomize();
    // A random number modulo n; 0 when n is 0.
    static int randomInt(int n);

    // ---------------------------------------------------------------- sound
    // The looping background music, at its own volume (0 while music is muted). Starting the
    // music that is already playing or paused returns its id and changes nothing.
    static int playBackgroundMusic(const char* file, float volume = 1.0f);
    static void stopBackgroundMusic();
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    static void setBackgroundMusicVolume(float volume);
    static float getBackgroundMusicVolume();
    static int getBackgroundMusicId();
    // The player's switches, kept in the settings "isBGMusicMute" and "isEffectMute".
    static bool getIsBGMusicMute();
    static void setIsBGMusicMute(bool mute);
    static bool getIsEffectMute();
    static void setIsEffectMute(bool mute);

    // The effect registry: (key, file) pairs, looked up from the front.
    static void addEffect(const char* key, const char* file);
    static void addEffect(const char* file);
    static void addEffectOnce(const char* file);
    // The file name without folder and extension.
    static std::string getEffectKeyByFileName(const std::string& path);
    static int getEffectIndexByKey(const char* key);
    static std::string getEffectFileNameByKey(const char* key);
    // Plays a registered effect (silently while effects are muted); the audio id, or -1 when
    // the key or index is not registered.
    static int playEffect(const char* key, bool loop = false, float volume = 1.0f);
    static int playEffectByIndex(int index, bool loop = false, float volume = 1.0f);
    static int playEffectForce(const char* key, bool loop = false, float volume = 1.0f);
    static int playEffectForceByIndex(int index, bool loop = false, float volume = 1.0f);
    static void stopEffect(int id);
    static void pauseEffect(int id);
    static void resumeEffect(int id);
    // On every sound except the music.
    static void stopAllEffect();
    static void pauseAllEffect();
    static void resumeAllEffect();
    static void stopAllEffectExcept(const std::vector<int>& ids);
    // stopAllEffectExcept(7, 9, 0): the ids up to a 0 that ends the list.
    template <typename... More>
    static void stopAllEffectExcept(int id, More... more) {
        stopAllEffectExcept(untilTerminator<int>({id, static_cast<int>(more)...}, 0));
    }
    static bool isEffectPlaying(int id);
    static bool isEffectPaused(int id);
    static bool isEffectPlayingOrPaused(int id);
    static void releaseEffect(const char* file);
    static void releaseEffectByKey(const char* key);
    // Removes every pair whose file is not listed, and uncaches its file.
    static void clearAllEffectExcept(const std::vector<std::string>& files);
    // clearAllEffectExcept("a.mp3", "b.mp3", nullptr): the files up to a null.
    template <typename... More>
    static void clearAllEffectExcept(const char* file, More... more) {
        const std::vector<const char*> files = untilTerminator<const char*>({file, more...}, nullptr);
        clearAllEffectExcept(std::vector<std::string>(files.begin(), files.end()));
    }
    static void clearEffect();
    static void clearAllEffect();

    // All sound silenced while an ad plays, and back (effects only when not muted).
    static void pauseGameSound();
    static void resumeGameSound();
    // Every sound paused and resumed (the app in the background and back).
    static void pauseSound3x();
    static void resumeSound();

    // Fades the sound's volume to target over duration seconds, starting after delay; with
    // stopAtEnd the sound stops at the end. onDone runs when the target is reached. Returns
    // the fade's key.
    static std::string setEffectVolumeFadeTo(int id, float duration, float target, float delay = 0.0f,
                                             bool stopAtEnd = false, const std::function<void()>& onDone = nullptr);
    static std::string stopEffectFadeOut(int id, float duration, float delay = 0.0f,
                                         const std::function<void()>& onDone = nullptr);
    // Ends a fade where it is: the sound keeps its volume, onDone does not run.
    static void breakEffectVolumeFade(const std::string& key);

    // ---------------------------------------------------------------- coordinates and nodes
    // Design units to the GL view's pixels and back (scale and viewport origin per axis).
    static int design2RuntimeX(int x, ZQAlignment align);
    static int design2RuntimeY(int y, ZQAlignment align);
    static int design2RuntimeW(int w);
    static int design2RuntimeH(int h);
    static float runtime2DesignW(int w);
    static float runtime2DesignH(int h);

    // Changes the anchor and moves the unrotated node so that it stays where it was.
    static void setNodeAnchorPoint(engine::Node* node, const engine::Vec2& anchor);
    // The same through world space, so rotation and skew are respected; the node needs a parent.
    static void setNodeAnchorPoint2(engine::Node* node, const engine::Vec2& anchor);
    // The first direct child that matches, else the same search in each child's subtree.
    static engine::Node* findChildByTag(engine::Node* node, int tag);
    static engine::Node* findChildByNameStartWith(engine::Node* node, const std::string& prefix);
    // The node and all its ancestors are visible.
    static bool isVisibleInParent(engine::Node* node);
    static engine::Vec2 getNodeToWorldScale(engine::Node* node);
    static float getNodeToWorldRotation(engine::Node* node);
    static engine::Vec2 getNodeToWorldRotationXY(engine::Node* node);
    // The node's bounding box in world space.
    static engine::Rect calculateAABBInWorld(engine::Node* node);
    static engine::Rect combineAABBInWorld(const engine::Rect& rect, engine::Node* node);
    // combineAABBInWorld(a, b, nullptr): the nodes up to a null; the zero rect for none.
    template <typename... More>
    static engine::Rect combineAABBInWorld(engine::Node* first, More... more) {
        return combineAABBInWorld(untilTerminator<engine::Node*>({first, more...}, nullptr));
    }
    static engine::Rect combineAABBInWorld(const std::vector<engine::Node*>& nodes);

    // ---------------------------------------------------------------- bezier files and particles
    // One point record of a bezier file: the anchor, the in-handle, the out-handle.
    struct BezierPoint {
        engine::Vec2 anchor;
        engine::Vec2 inHandle;
        engine::Vec2 outHandle;
    };
    // Per curve, its point records in the curve's index order.
    static std::vector<std::vector<BezierPoint>> preReadBezierPlist(const char* file);
    // Per curve, points about spacing apart along its segments, ending with its last anchor.
    static std::vector<std::vector<engine::Vec2>> readBezierPonitsFromPlist(const char* file, int spacing,
                                                                             int samples);
    // Per curve, a placement at its first anchor, then per further point a bezier move of
    // duration seconds to it, with the out-handle of the point before it in the file and its
    // own in-handle as controls (the file's last point stands before its first). closed
    // replaces the last move by one back to the file's first point. The lists hold the actions.
    static std::vector<engine::Vector<engine::FiniteTimeAction*>> readBezierActionPlist(const char* file,
                                                                                      float duration, bool closed);
    // A particle system from the property-list file, added to parent with z order z and the
    // file as its name, removing itself when done with autoRemove; at position, or with atCentre
    // at the centre of the parent's content (its content rect for a framework node). Null
    // (logged) without a parent or when the file gives no particle system.
    static engine::Node* playParticle(const char* file, engine::Node* parent, int z, bool autoRemove, bool atCentre,
                                      const engine::Vec2& position, float scale = 1.0f, float rotation = 0.0f);

    // ---------------------------------------------------------------- screen capture
    // One last screenshot is kept: an image rendered from a node, or an image file. Every new
    // capture releases the previous one first. The image's texture is cached under
    // "_K_ZQ_SC".
    //
    // Renders the node into an RGBA 8888 render texture with depth and stencil, over the rect
    // of its own space (a rect of width 0: the visible area) and keeps the image. frameSize
    // renders at the screen's pixel size (the rect and the node scaled by the view's scale).
    // The node is back at its position, anchor and scale afterwards. The texture of the
    // capture, or null (logged) when nothing could be rendered.
    static engine::Texture2D* captureScreen(engine::Node* node, const engine::Rect& rect, bool frameSize);
    static engine::Texture2D* captureScreen(engine::Node* node, bool frameSize);
    // Keeps the render texture's content (upright) as the last screenshot.
    static engine::Texture2D* captureScreenFromRender(engine::RenderTexture* target);
    // Makes the file the last screenshot; its texture, or null (nothing kept) when it does not
    // load.
    static engine::Texture2D* captureScreenFromFile(const char* file);
    static engine::Texture2D* getLastScreenShotTexture();
    static engine::Image* getLastScreenShotImage();
    static void releaseLastScreenShot();
    // Saves the last screenshot to path: the image in the format of path's extension (without
    // alpha when jpg), with its alpha un-premultiplied when asked (the kept image stays as it
    // was); a kept PNG file converted when jpg, else copied byte for byte. Files are written
    // whole or not at all. False when there is nothing to save or the save failed.
    static bool saveLastScreenShot(const char* path, bool jpg, bool unpremultiply);
    // Saves to "screenshot.jpg" or "screenshot.png" in the temporary folder; the path, or ""
    // when nothing was saved.
    static std::string saveLastScreenShot(bool jpg, bool unpremultiply);
    // Saves into the device's photo album (the shell's album folder, name without "/", the
    // local time "%Y%m%d%H%M%S", the extension) and tells the shell; false, and nothing told,
    // when the shell gives no folder or the save fails.
    static bool saveLastScreenShotToSystemAlbum(const char* name, bool jpg, bool unpremultiply);
    // While a capture renders: the capture is on, keeps frame pixels, and the captured node's
    // position during it (what a clipping layer adds to its scissor box).
    static bool isCapturingScreen();
    static bool isCaptureFrameSize();
    static engine::Vec2 getCaptureNodePosition();

    // ---------------------------------------------------------------- platform services
    // Banner. The design y is recorded even while ads are switched off.
    static void showAds(const char* text, char type, int x, int y, int w, int h, ZQAlignment align,
                        const engine::Vec2& size);
    static int getAdsLastPosY();
    static void hideAds();
    static void removeAds();
    static bool isAdsVisible();
    static bool isAdsReallyVisible();
    static engine::Size getAdsSize(char type);
    static void setAdsDisabled(bool disabled);
    static bool isAdsDisabled();

    // Full-screen ads and interstitials.
    static void prepareAdsFullScreen(const char* text);
    static void showAdsFullScreen();
    static bool isInterstitialReady(ZQChartboostLocation where);
    static void showChartboost(ZQChartboostLocation where);
    // Counts the call; shows an interstitial on every `every`-th call, or when forced.
    static void showChartboost(int every, bool force, bool force2, ZQChartboostLocation where);
    static void showChartboostOnAppStartup(bool skip, bool force, bool force2, int every);
    static void showChartboostOnAppResume(bool force, bool force2, int every);
    static void showChartboostOnPlayButton(bool unused, bool force, bool force2, int every);
    static void showOstrelCrossInterstitial();
    static void setChartboostParentControlEnabled();

    // Reward videos and the record of their payouts. False when the call did not reach the
    // shell (within 2000 ms of the last one that did): no video starts, no answer comes.
    static bool playGetFreeRewardVideo(const char* key);
    // False within the reward interval after the key's last payout, else the shell's answer.
    static bool isGetFreeRewardVideoReady(const char* key);
    static void setGetFreeRewardIntervalTime(float seconds);
    static void setGetFreeUnlocked(const char* key, bool rewarded);
    static bool isGetFreeUnlocked(const char* key);
    static void clearGetFreeUnlocked();
    static std::string getLastRewardVideoLockKey();

    // Offerwall and more games.
    static bool isOfferwallReady();
    static void showOfferwall();
    static void checkOfferwallRewardOnStartup();
    static void showMoreGameButton(int x, int y, int w, int h, const char* text1, const char* text2,
                                   ZQAlignment align, char type);
    static void hideMoreGameButton();
    static void setMoreGameFolder(const char* folder);
    static void showMoreGameDialog(const char* text1, const char* text2);
    static void setMoreGameDialogClickCallbackEnabled(bool enabled);
    static void setMoreGameEventCallbackEnabled();
    static bool isMoreGameEnabled();
    static void updateMoreGameData(const char* data, bool flag, const char* appId);

    // Rating.
    static void callRating(bool asked, const char* t1, const char* t2, const char* t3, bool flag);
    static void checkRatingOnStartup(const char* t1, const char* t2, const char* t3, bool flag);
    static void firstTimeRating(const char* t1, const char* t2, const char* t3);
    static void promptForRating(const char* t1, const char* t2, const char* t3, bool flag);
    static void setRateClickCallbackEnabled(bool enabled);

    // Native dialogs; callbacks receive the shell's answer on a later frame.
    static void showMessage(const char* message);
    static void showMessage(const char* title, const char* message);
    static void showMessageYesNo(const char* message, int tag, const ActionCallback& callback);
    static void showMessageYesNo(const char* title, const char* message, int tag, const ActionCallback& callback);
    static void showMessage3Button(const char* message, int tag, const ActionCallback& callback);
    static void showMessage3Button(const char* title, const char* message, const char* button1,
                                   const char* button2, const char* button3, int tag,
                                   const ActionCallback& callback);
    static void showAwardDialog(const char* text1, const char* text2);
    static void showForParentDialog(const char* text1, const char* text2);
    static void showVerificationDialog(int number);

    // Photos and camera.
    static void showARCamera(int tag, const char* text, bool f1, bool f2, bool f3, bool f4,
                             const ActionCallback& callback, bool f5, const char* extra);
    static void selectPhotoFromDeviceAlbum(int tag, const ActionCallback& callback, bool flag);
    static void selectPhotoFromDeviceCamera(int tag, const ActionCallback& callback, bool flag);

    // Device.
    static std::string getDeviceType();
    static bool isIPhone5();
    static bool isSmallScreen();
    static bool isLowPerformanceDevice();
    static bool isIosLowPerformanceDevice();
    static bool isIosLowPerformanceDeviceIPad2();
    static bool isIosLowPerformanceDeviceIPad2Mini1();
    static std::string getDeviceOSFullname();
    static std::string getVellumarkStyleDeviceType();
    static std::string getLocalizedString(const std::string& key);
    static int getDeviceOSVersion() { return 0; }
    static std::string getDeviceOrientation() { return "0"; }
    static std::string getStatusBarOrientation() { return "0"; }
    static std::string getSystemLanguage() { return "EN"; }
    static bool isIosRetina() { return true; }
    static int getIOSDisplayScaleTimes() { return 1; }
    static bool isNetworkAvailable();
    static bool isWifiNetworkAvailable();
    // True when the shell handled the back key.
    static bool backPressed();
    static std::string getTemporaryFolderPath();

    // Links, e-mail, sharing, feedback, notifications, voice and video.
    static void openURL(const char* url);
    // url, or the maker's web album (a setting) when null.
    static void openMarzelle(const char* url = nullptr);
    static void sendEMail(const char* a, const char* b, const char* c, const char* d);
    static void facebookUploadPhoto(const char* image, const char* text, const char* extra);
    static void sharePhoto(const char* image, const char* text, const char* extra);
    static void richSharePhoto(const char* image, const char* text, const char* a, const char* b);
    static void playVibrateEffect();
    static void playUIImpactFeedback(int style);
    static void clearAllLocalNotifications();
    static void addLocalNotification(const char* text, float seconds, bool flag, const char* extra);
    static void talkingStartRecord(float a, float b, float c, bool flag, float d, int tag,
                                   const ActionCallback& callback);
    static void talkingStopRecord();
    static void talkingStartPlayLast(float a, int tag, const ActionCallback& callback);
    static void talkingStopPlaying(bool flag);
    static void playVideo(const char* file, const ActionCallback& callback, const char* extra, const engine::Rect& r1,
                          const engine::Rect& r2);

    // Permissions.
    static std::string permission2Str(const std::vector<AndroidPermission>& permissions);
    static std::vector<AndroidPermission> str2Permission(const std::string& text);
    static bool hasAndroidPermission(const std::vector<AndroidPermission>& permissions);
    static bool hasAndroidPermission(AndroidPermission permission);
    static void requestAndroidPermission(const std::vector<AndroidPermission>& permissions);
    static void requestAndroidPermission(AndroidPermission permission);

    // Analytics: umengEvent("name", "a", "b", nullptr) sends the texts up to a null.
    template <typename... More>
    static void umengEvent(const char* name, More... args) {
        umengEventWith(name, untilTerminator<const char*>({args...}, nullptr));
    }
    static void umengEvent0(const char* name);
    static void umengEvent1(const char* name, const char* arg);
    static void umengEventWith(const char* name, const std::vector<const char*>& args);

    // Purchases through the shell's store.
    static void inAppPurchase(int tag, const char* productId, const ActionCallback& callback);
    static void inAppRestore(int tag, const ActionCallback& callback);
    static void checkIapPurchaseFinish();

    // Store and channel.
    static std::string getPlatformStoreName();
    static std::string getOstrelChannel();
    // package with its channel's suffix, unless it already ends with it.
    static std::string getFullPackageName(const char* package);

private:
    template <typename T>
    static std::vector<T> untilTerminator(std::initializer_list<T> items, T terminator) {
        std::vector<T> out;
        for (T item : items) {
            if (item == terminator) break;
            out.push_back(item);
        }
        return out;
    }
};
