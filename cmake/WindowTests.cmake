# The tests that open a real GL window. Each runs in a process of its own (cmake/SuiteTests.cmake): a
# window's GL context and what was uploaded to it die with the test, never reaching the next one. Under
# the sanitizers they also run without leak checks: the Mesa driver allocates a few hundred bytes it never
# frees, and SDL unloads the driver before the leak check runs, so those allocations come from code
# LeakSanitizer can no longer name and no suppression can single them out. Every other test keeps its
# leak check (cmake/lsan.supp).
set(DOWNTOWN_ALONE_TESTS
    "RenderWindow.DrawsTheSceneAndFeedsInput" "RenderWindow.MaterialsMultiplyVertexColourAndTextureAndAddTheirOwnLight"
    "WindowScreenshot.SandboxPictureIsNotBlank" "CityWindow.KitGalleryIsNeitherBlankNorUniform"
    "CityWindow.PlaySceneIsNeitherBlankNorUniform"
    "RenderWindow.InstancedDrawingGivesThePictureOfOneDrawPerRenderer"
    "RenderWindow.RenderersSharingAMeshCostOneDrawCallAndAllShow"
    "RenderWindow.ABoxShadowsTheGroundUnderTheSunAndLitGroundStaysEvenlyLit"
    "RenderWindow.AMapCameraDrawsIntoATextureThatARawImageShowsTheRightWayUp"
    "RenderWindow.TheSkyRunsFromZenithToHorizonWithTheSunAndFarThingsDissolveIntoIt"
    "RenderWindow.AFadingRendererDropsItsPixelsInAPatternAndIsGoneBeyondItsDrawDistance"
    "RenderWindow.EachVertexPicksItsLayerOfALayeredTexture"
    "App/QuitSignalCase.EndsALongScriptAtTheNextFrameKeepingWhatItWrote/SIGTERM in a window"
    "App/QuitSignalCase.EndsALongScriptAtTheNextFrameKeepingWhatItWrote/SIGINT in a window")
