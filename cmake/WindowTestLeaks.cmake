# Read by CTest after the discovered tests: the tests that open a real GL window run without leak
# checks. The Mesa driver allocates a few hundred bytes it never frees, and SDL unloads the driver
# before the leak check runs, so those allocations come from code LeakSanitizer can no longer name and
# no suppression can single them out. Every other test keeps its leak check (cmake/lsan.supp).
set(window_tests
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
set_tests_properties(${window_tests} PROPERTIES ENVIRONMENT "LSAN_OPTIONS=detect_leaks=0")
