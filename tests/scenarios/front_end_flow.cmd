# A first run as a player sees it: the start-up screen, the menu a second later, the shop from its
# button, Next to the loading screen and on into the play scene once it is built.
scene Startup
expect SceneManager.activeScene == "Startup"
wait 0.5
expect SceneManager.activeScene == "Startup"
# A second on screen once the city it prepares is made (on a worker, which a slow machine takes longer
# over), then the menu.
until 120 SceneManager.activeScene == "Splash"
expect count "ShopButton" == 1

tap "ShopButton"
frames 5
expect SceneManager.activeScene == "WeaponStore"
expect count "NextButton" == 1

tap "NextButton"
frames 5
expect SceneManager.activeScene == "Loading"
wait 1
expect SceneManager.activeScene == "Loading"
# The play scene is built in the background while the label goes on; the switch comes when it is ready.
until 60 SceneManager.activeScene == "Playarea"
expect UIManager.onMission == false
expect count "Player" == 1
