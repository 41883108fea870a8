# The fuzz targets: the name of each (fuzz_NAME, the folder fuzz/regressions/NAME/ of the inputs that once
# showed a fault) and its source. The libFuzzer build (fuzz/CMakeLists.txt) and the replay of the regression
# inputs in the tests (tests/CMakeLists.txt) both build them from here.
set(ULITSA_FUZZ_TARGETS
    street_reader:StreetReaderFuzz
    independent_block:IndependentBlockFuzz
    frame_decoder:FrameDecoderFuzz
    fvideo_reader:FVideoReaderFuzz
    marking_template:MarkingTemplateFuzz
    profile_reader:ProfileReaderFuzz
    packed_print:PackedPrintFuzz
    cad_text:CadTextFuzz
    sublayer_file:SubLayerFileFuzz)
